// The accessible tree USER builds of the program's windows, its default
// action and its change notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abacus/abacus.h"
#include "app/main_window.h"
#include "app/window_texts.h"
#include "codepages.h"
#include "layer_fixture.h"
#include "program_window.h"
#include "trace.h"
#include "user/accessible.h"
#include "user/input.h"
#include "user/stock_texts.h"
#include "user/window.h"

namespace {

// What Microsoft documents for these standard windows: the MSAA role of each,
// and the default action of a push button.
struct MsaaRole {
    AccessibleRole role;
    int msaa;
    const char* name;
};
const MsaaRole MsaaRoles[] = {
        {AccessibleRole::Window, 0x09, "ROLE_SYSTEM_WINDOW"},          // a top-level window
        {AccessibleRole::Dialog, 0x12, "ROLE_SYSTEM_DIALOG"},          // a message box
        {AccessibleRole::StaticText, 0x29, "ROLE_SYSTEM_STATICTEXT"},  // the box's text
        {AccessibleRole::PushButton, 0x2B, "ROLE_SYSTEM_PUSHBUTTON"},  // a push button
};

int MsaaOf(AccessibleRole role)
{
    for (const MsaaRole& r : MsaaRoles)
        if (r.role == role) return r.msaa;
    return 0;
}

struct Expected {
    int msaa;
    std::string name;
    const char* action;
};

std::vector<Expected> Described(const std::vector<AccessibleNode>& nodes)
{
    std::vector<Expected> out;
    for (const AccessibleNode& n : nodes) out.push_back({MsaaOf(n.role), n.name, n.defaultAction.c_str()});
    return out;
}

void ExpectNodes(const std::vector<AccessibleNode>& nodes, const std::vector<Expected>& expected)
{
    ASSERT_EQ(nodes.size(), expected.size());
    std::vector<Expected> got = Described(nodes);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].msaa, expected[i].msaa) << i;
        EXPECT_EQ(got[i].name, expected[i].name) << i;
        EXPECT_STREQ(got[i].action, expected[i].action) << i;
    }
}

std::string Utf8Stock(StockText t) { return Utf8Of(Cp1251, CaptionWithoutMnemonic(StockTextOf(t))); }

RECT WindowRectOf(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    return r;
}

void ExpectRect(const RECT& a, const RECT& b)
{
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.bottom, b.bottom);
}

// The messages the main window's procedure is handed.
HWND watched;
std::vector<MSG> toWatched;
void WatchMessages(const MSG& m, bool returned)
{
    if (!returned && m.hwnd == watched) toWatched.push_back(m);
}

struct Notice {
    AccessibleChange change;
    HWND hwnd;
};
std::vector<Notice> notices;
// The tree as it stood when the box's first button took the focus.
std::vector<AccessibleNode> treeInBox;
bool pressRefusedInBox;

void Note(AccessibleChange change, HWND hwnd)
{
    notices.push_back({change, hwnd});
    if (change == AccessibleChange::Focus && treeInBox.empty() && GetParent(hwnd) != ProgramMainWindow() && hwnd != ProgramMainWindow()) {
        treeInBox = UserAccessibleTree();
        pressRefusedInBox = !UserDoDefaultAction(GetDlgItem(ProgramMainWindow(), ID_RESET));
    }
}

struct AccessibleTest : testing::Test {
    HWND window = ProgramMainWindow();
    void SetUp() override
    {
        notices.clear();
        treeInBox.clear();
        SetAccessibleObserver(Note);
    }
    void TearDown() override
    {
        SetAccessibleObserver(nullptr);
        Win32MessageObserver = nullptr;
    }
};

TEST_F(AccessibleTest, TheMainWindowIsAWindowWithThreeButtons)
{
    std::vector<AccessibleNode> tree = UserAccessibleTree();
    ASSERT_EQ(tree.size(), 1u);
    const AccessibleNode& top = tree[0];
    ExpectNodes(tree, {{0x09, Utf8Of(Cp1251, MainWindowTitle.c_str()), ""}});
    ExpectRect(top.bounds, WindowRectOf(window));
    EXPECT_TRUE(top.enabled);
    ExpectNodes(top.children, {{0x2B, "0", "Press"}, {0x2B, "О программе", "Press"}, {0x2B, "Информация", "Press"}});
    const int ids[] = {ID_RESET, ID_ABOUT, ID_INFO};
    for (size_t i = 0; i < 3; ++i) {
        const AccessibleNode& b = top.children[i];
        EXPECT_EQ(b.hwnd, GetDlgItem(window, ids[i]));
        ExpectRect(b.bounds, WindowRectOf(b.hwnd));
        EXPECT_TRUE(b.enabled);
        EXPECT_FALSE(b.isDefault);  // the program's buttons are plain push buttons
    }
}

TEST_F(AccessibleTest, PressingZeroSendsWhatAClickSends)
{
    HWND zero = GetDlgItem(window, ID_RESET);
    RECT r = WindowRectOf(zero);
    watched = window;
    Win32MessageObserver = WatchMessages;

    toWatched.clear();
    UserMouseButton(WindowFromHandle(window), 5, 5, MouseButton::Left, true);  // near the client origin: on "0"
    UserMouseButton(WindowFromHandle(window), 5, 5, MouseButton::Left, false);
    DrainMessages();
    std::vector<MSG> clicked = toWatched;

    AbacusState.leftCount[1] = 4;
    toWatched.clear();
    EXPECT_TRUE(UserDoDefaultAction(zero));
    DrainMessages();
    std::vector<MSG> pressed = toWatched;
    Win32MessageObserver = nullptr;

    auto commands = [](const std::vector<MSG>& ms) {
        std::vector<MSG> out;
        for (const MSG& m : ms)
            if (m.message == WM_COMMAND) out.push_back(m);
        return out;
    };
    ASSERT_EQ(commands(clicked).size(), 1u) << "the click at the client origin missed \"0\" " << r.left;
    ASSERT_EQ(commands(pressed).size(), 1u);
    EXPECT_EQ(commands(pressed)[0].wParam, static_cast<WPARAM>(MAKEWPARAM(ID_RESET, BN_CLICKED)));
    EXPECT_EQ(commands(pressed)[0].wParam, commands(clicked)[0].wParam);
    EXPECT_EQ(commands(pressed)[0].lParam, reinterpret_cast<LPARAM>(zero));
    EXPECT_EQ(AbacusState.leftCount[1], 0);
    EXPECT_EQ(GetFocus(), zero);  // a press, like a click, gives the button the focus
}

TEST_F(AccessibleTest, OnlyButtonsHaveAnAction)
{
    EXPECT_FALSE(UserDoDefaultAction(window));
    EXPECT_FALSE(UserDoDefaultAction(nullptr));
}

void QueueKey(unsigned vk, unsigned ch)
{
    UserKey(nullptr, vk, ch, true, false, false);
    UserKey(nullptr, vk, ch, false, false, false);
}

size_t IndexOf(AccessibleChange change, HWND hwnd, size_t from)
{
    for (size_t i = from; i < notices.size(); ++i)
        if (notices[i].change == change && notices[i].hwnd == hwnd) return i;
    return notices.size();
}

TEST_F(AccessibleTest, TheExitBoxIsADialogWithItsTextAndButtonsEachTime)
{
    for (int round = 0; round < 2; ++round) {
        notices.clear();
        treeInBox.clear();
        pressRefusedInBox = false;
        QueueKey('N', 'n');
        SendMessageA(window, WM_CLOSE, 0, 0);

        ASSERT_EQ(treeInBox.size(), 2u) << "round " << round;
        const AccessibleNode& box = treeInBox[1];
        ExpectNodes({box}, {{0x12, "Exit", ""}});
        ExpectNodes(box.children, {{0x29, "      Закончить работу?", ""},
                                   {0x2B, Utf8Stock(StockText::Yes), "Press"},
                                   {0x2B, Utf8Stock(StockText::No), "Press"}});
        EXPECT_TRUE(box.children[1].focused);
        EXPECT_TRUE(box.children[1].isDefault);
        EXPECT_FALSE(box.children[2].isDefault);
        // The owner is disabled while the box is open, and says so.
        EXPECT_FALSE(treeInBox[0].enabled);
        EXPECT_FALSE(treeInBox[0].children[0].enabled);
        EXPECT_TRUE(pressRefusedInBox);
        // The text lies inside the box, above its buttons.
        EXPECT_GT(box.children[0].bounds.left, box.bounds.left);
        EXPECT_GT(box.children[0].bounds.top, box.bounds.top);
        EXPECT_LT(box.children[0].bounds.bottom, box.children[1].bounds.top);

        // Shown, then the focus on its first button; destroyed, then the focus back.
        HWND boxWindow = box.hwnd, yes = box.children[1].hwnd;
        size_t shown = IndexOf(AccessibleChange::Shown, boxWindow, 0);
        size_t focus = IndexOf(AccessibleChange::Focus, yes, shown);
        size_t gone = IndexOf(AccessibleChange::Destroyed, boxWindow, focus);
        size_t back = IndexOf(AccessibleChange::Focus, window, gone);
        EXPECT_LT(back, notices.size()) << "round " << round << ": shown " << shown << " focus " << focus << " gone " << gone;
        EXPECT_LT(IndexOf(AccessibleChange::Destroyed, yes, focus), gone);  // its buttons go first

        std::vector<AccessibleNode> after = UserAccessibleTree();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_TRUE(after[0].enabled);
        EXPECT_TRUE(after[0].focused);
    }
}

TEST_F(AccessibleTest, ARetitleIsNoticed)
{
    char title[256];
    GetWindowTextA(window, title, sizeof title);
    SetWindowTextA(window, "Busolka");
    EXPECT_EQ(UserAccessibleTree()[0].name, "Busolka");
    SetWindowTextA(window, title);
    EXPECT_LT(IndexOf(AccessibleChange::Text, window, 0), notices.size());
}

}  // namespace
