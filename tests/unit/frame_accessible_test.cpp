// The title bars of the frames the composed desktop draws, in the accessible
// tree: their buttons where they are drawn, named in the UI language, and
// pressed as a click presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/window_texts.h"
#include "backend/composed_desktop.h"
#include "backend/frame_accessible.h"
#include "codepages.h"
#include "layer_fixture.h"
#include "program_window.h"
#include "trace.h"
#include "user/window.h"

namespace {

// ROLE_SYSTEM_TITLEBAR and ROLE_SYSTEM_PUSHBUTTON, as Windows names a title bar's buttons.
struct Part {
    // ExpectParts reads this to pick its checks: a PushButton row is also tested for its action
    // and for having no children, a TitleBar row is not.
    AccessibleRole role;
    AccessiblePart part;
    std::string name;
    bool enabled;
};

// Compares the nodes with the expected rows position by position, so the order of the buttons is
// checked as well as what they are. The size is asserted first because the loop indexes nodes by
// the positions of expected; a fatal failure here leaves this helper, not the test that called it.
void ExpectParts(const std::vector<AccessibleNode>& nodes, const std::vector<Part>& expected, const char* where)
{
    ASSERT_EQ(nodes.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(nodes[i].role, expected[i].role) << where << " " << i;
        EXPECT_EQ(nodes[i].part, expected[i].part) << where << " " << i;
        EXPECT_EQ(nodes[i].name, expected[i].name) << where << " " << i;
        EXPECT_EQ(nodes[i].enabled, expected[i].enabled) << where << " " << i;
        // A title bar has its buttons as children, so the checks of a leaf apply to push buttons
        // alone.
        if (expected[i].role != AccessibleRole::PushButton) continue;
        EXPECT_EQ(nodes[i].defaultAction, "Press") << where << " " << i;
        EXPECT_TRUE(nodes[i].children.empty()) << where << " " << i;
    }
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Goes from the handle to the user layer's window and from there to the backend's. The handle must
// name a live window, as the result of the lookup is dereferenced without a test.
DesktopWindow* DesktopWindowOf(HWND hwnd) { return static_cast<DesktopWindow*>(WindowFromHandle(hwnd)->backendWindow); }

// Takes the user layer's tree and then lets the desktop add the title bars to it. The result is a
// snapshot: after a press or a resize a test has to ask for a new one.
std::vector<AccessibleNode> DecoratedTree()
{
    std::vector<AccessibleNode> tree = UserAccessibleTree();
    DesktopDecorateAccessible(tree);
    return tree;
}

// Looks through the given list only, not the children of its nodes, and gives the first match or
// null. The pointer goes into the caller's vector, which must outlive it.
const AccessibleNode* NodeOf(const std::vector<AccessibleNode>& nodes, AccessiblePart part)
{
    for (const AccessibleNode& n : nodes)
        if (n.part == part) return &n;
    return nullptr;
}

// A button's bounds are exactly what the screen shows of it: every pixel
// inside differs from the caption's colour, and the caption shows on each
// side of it that no other button touches.
void ExpectDrawnExactly(const AccessibleNode& bar, const AccessibleNode& button)
{
    // The screen is composed anew first, or the pixels read below could be those from before the
    // last change.
    DesktopCompose();
    auto pixel = [](LONG x, LONG y) { return desktop.screen[static_cast<size_t>(y) * desktop.width + x]; };
    const RECT& b = button.bounds;
    // The caption's colour is sampled at the bar's top right pixel. Right is exclusive, hence the
    // minus one. The comparison relies on no button covering that corner and on the caption being
    // of one flat colour.
    const uint32_t caption = pixel(bar.bounds.right - 1, bar.bounds.top);
    int inside = 0;
    for (LONG y = b.top; y < b.bottom; ++y)
        for (LONG x = b.left; x < b.right; ++x) inside += pixel(x, y) == caption;
    EXPECT_EQ(inside, 0) << button.name << " " << RectText(b) << " has caption pixels inside";
    // Neighbouring buttons may abut, so a pixel just outside this button can belong to the next
    // one and need not show the caption.
    auto touchesOther = [&](LONG x, LONG y) {
        for (const AccessibleNode& other : bar.children)
            if (&other != &button && x >= other.bounds.left && x < other.bounds.right && y >= other.bounds.top &&
                y < other.bounds.bottom)
                return true;
        return false;
    };
    // The ring is the one-pixel border just outside the button. A button of 10 x 8 has 12 x 10 -
    // 10 x 8 = 40 such pixels; with another of the same height touching its right side, the 8
    // pixels shared there are skipped and 32 remain.
    int ring = 0, ringCaption = 0;
    // Bounds exclude their right and bottom, so those coordinates are already the first pixels
    // outside; the loops include them with <=.
    for (LONG y = b.top - 1; y <= b.bottom; ++y)
        for (LONG x = b.left - 1; x <= b.right; ++x) {
            bool edge = y == b.top - 1 || y == b.bottom || x == b.left - 1 || x == b.right;
            if (!edge || touchesOther(x, y)) continue;
            ++ring;
            ringCaption += pixel(x, y) == caption;
        }
    // Without this, a ring wholly covered by other buttons would pass the next check as 0 == 0.
    EXPECT_GT(ring, 0);
    EXPECT_EQ(ringCaption, ring) << button.name << " " << RectText(b) << " is drawn beyond its bounds";
}

// The messages the main window's procedure is handed.
HWND watched;
std::vector<MSG> toWatched;
// Calls with returned set are dropped, and so are messages for other windows, such as the box and
// its controls.
void WatchMessages(const MSG& m, bool returned)
{
    if (!returned && m.hwnd == watched) toWatched.push_back(m);
}

// Queues the key going down and coming up. Nothing is drained here, so the stroke stays behind
// whatever was queued before it.
void QueueKey(unsigned vk, unsigned ch)
{
    UserKey(nullptr, vk, ch, true, false, false);
    UserKey(nullptr, vk, ch, false, false, false);
}

// While the Exit box is open, at its first button's focus: the tree then,
// and the presses refused in it.
struct InBox {
    // Also tells whether the observer has done its work: while it is empty, PressesInTheBox may
    // still run.
    std::vector<AccessibleNode> tree;
    std::vector<std::string> accepted;  // presses that were not refused
    // False after the reset to InBox{}, so a box that never opened fails the checks on them too.
    bool mainStillThere, boxStillThere;
    RECT boxClose;  // as the box's frame is laid out
};
InBox inBox;
HWND mainWindow;

void PressesInTheBox(AccessibleChange change, HWND hwnd)
{
    // Lets through only the first focus change that is neither on the main window nor on one of
    // its direct children; what is left is taken for a control of the box, whose parent is then
    // the box itself.
    if (change != AccessibleChange::Focus || !inBox.tree.empty() || GetParent(hwnd) == mainWindow || hwnd == mainWindow)
        return;
    // Filled before anything is pressed, which closes the guard above to any focus change the
    // presses might cause.
    inBox.tree = DecoratedTree();
    HWND box = GetParent(hwnd);
    // Kept now, since by the time the test compares it the box has been answered.
    inBox.boxClose = DesktopLayoutOf(DesktopWindowOf(box)).close;
    // The box is expected as the last top-level node, its title bar as that node's first child.
    // With at(), a missing child throws instead of being read out of range.
    const AccessibleNode& bar = inBox.tree.back().children.at(0);
    ExpectDrawnExactly(bar, bar.children.at(0));
    const struct {
        const char* what;
        HWND hwnd;
        AccessiblePart part;
    } refused[] = {
        {"the box's greyed close", box, AccessiblePart::Close},
        {"the box's minimize, which it has not", box, AccessiblePart::Minimize},
        {"the main window's close, waiting for its box", mainWindow, AccessiblePart::Close},
        {"the main window's maximize, waiting for its box", mainWindow, AccessiblePart::Maximize},
    };
    // Accepted presses are collected by name, so the test can compare the list with an empty one
    // and a failure shows which went through.
    for (const auto& r : refused)
        if (DesktopPressFramePart(r.hwnd, r.part)) inBox.accepted.push_back(r.what);
    // Not drained here: that would take the key that answers the box.
    inBox.mainStillThere = IsWindowVisible(mainWindow) && !IsZoomed(mainWindow);
    inBox.boxStillThere = IsWindowVisible(box);
}

struct FrameAccessibleTest : testing::Test {
    HWND main = ProgramMainWindow();
    // Initialised from main, so it must stay declared after it: members are initialised in the
    // order of declaration.
    DesktopWindow* dw = DesktopWindowOf(main);
    uint32_t clock = 0;

    void SetUp() override
    {
        // The observer is a free function and finds the main window through this global.
        mainWindow = main;
        DesktopReport();
        DrainMessages();
    }
    // Both observers are global and would outlive the fixture. This runs even when a fatal
    // assertion has left the test early.
    void TearDown() override
    {
        SetAccessibleObserver(nullptr);
        Win32MessageObserver = nullptr;
    }

    // The title is stored in code page 1251, while the nodes carry UTF-8 names.
    std::string Title() const { return Utf8Of(Cp1251, MainWindowTitle.c_str()); }

    // One click at p: the pointer moves there, then presses and releases at the same time stamp.
    // With drain false the messages stay queued, so that the caller can queue more behind them.
    void Click(POINT p, bool drain = true)
    {
        // Successive clicks are stamped 1000, 2000 and so on, which keeps two clicks on the same
        // button apart in time.
        clock += 1000;
        DesktopPointer(PointerEvent::Move, p.x, p.y, clock);
        DesktopPointer(PointerEvent::Press, p.x, p.y, clock);
        DesktopPointer(PointerEvent::Release, p.x, p.y, clock);
        if (drain) DrainMessages();
    }

    // The messages the main window hears while `act` runs and the box it
    // opens is answered No, by a key queued after what `act` queued.
    std::vector<MSG> HeardAnsweringNo(void (*act)(FrameAccessibleTest&))
    {
        // Empties the tree, without which PressesInTheBox would ignore the box of a second run.
        inBox = InBox{};
        SetAccessibleObserver(PressesInTheBox);
        // Each run starts from the same focus, and what that queues is drained before the watching
        // begins, so it is not in the list.
        SetFocus(main);
        DrainMessages();
        watched = main;
        toWatched.clear();
        Win32MessageObserver = WatchMessages;
        // act must leave its messages queued. The box opens during the drain below and takes the N
        // from the queue; if act drained, the box would open before its answer was there.
        act(*this);
        QueueKey('N', 'n');
        DrainMessages();
        Win32MessageObserver = nullptr;
        SetAccessibleObserver(nullptr);
        // Returned as a copy, so the list of one run survives the clear at the start of the next.
        return toWatched;
    }
};

// Halves round down: 10 to 31 gives 20. For a rectangle on the screen that is not empty the point
// is always inside it.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(FrameAccessibleTest, TheMainWindowListsItsTitleBarFirstWithItsButtonsWhereTheyAreDrawn)
{
    std::vector<AccessibleNode> tree = DecoratedTree();
    ASSERT_EQ(tree.size(), 1u);
    const AccessibleNode& top = tree[0];
    ASSERT_EQ(top.children.size(), 4u);  // the title bar, then "0", "О программе", "Информация"
    EXPECT_EQ(top.children[1].name, "0");
    const AccessibleNode& bar = top.children[0];
    // The bar is wrapped in a list of one so that the same helper checks it and its buttons.
    ExpectParts({bar}, {{AccessibleRole::TitleBar, AccessiblePart::TitleBar, Title(), true}}, "bar");
    // Minimize is greyed: these screens have no taskbar to minimize to.
    ExpectParts(bar.children,
                {{AccessibleRole::PushButton, AccessiblePart::Minimize, "Minimize", false},
                 {AccessibleRole::PushButton, AccessiblePart::Maximize, "Maximize", true},
                 {AccessibleRole::PushButton, AccessiblePart::Close, "Close", true}},
                "buttons");
    FrameLayout l = DesktopLayoutOf(dw);
    EXPECT_TRUE(SameRect(bar.bounds, l.bar)) << RectText(bar.bounds);
    // In the order of the bar's children, since the loop pairs them by index.
    const RECT drawn[] = {l.minimize, l.maximize, l.close};
    for (size_t i = 0; i < bar.children.size(); ++i) {
        const AccessibleNode& b = bar.children[i];
        EXPECT_TRUE(SameRect(b.bounds, drawn[i])) << b.name << " " << RectText(b.bounds) << " drawn " << RectText(drawn[i]);
        // The buttons are drawn, not windows of their own, so each node carries the frame's
        // handle; a press names that handle and the part.
        EXPECT_EQ(b.hwnd, main);
        ExpectDrawnExactly(bar, b);
    }
}

// Needs no window: look, layout and state are plain values handed to AddTitleBar. Of the names,
// only the middle one depends on the maximized state.
TEST(FrameAccessible, ButtonsAreNamedInTheUiLanguage)
{
    FrameLook look = FrameLookOf(WS_OVERLAPPEDWINDOW, false);
    FrameLayout layout = LayOutFrame(RECT{0, 0, 440, 600}, look);
    FrameState normal = {}, maximized = {};
    maximized.maximized = true;
    const struct {
        UiLanguage language;
        FrameState state;
        std::vector<std::string> names;
    } cases[] = {
        {UiLanguage::English, normal, {"Minimize", "Maximize", "Close"}},
        {UiLanguage::English, maximized, {"Minimize", "Restore", "Close"}},
        {UiLanguage::Russian, normal, {"Свернуть", "Развернуть", "Закрыть"}},
        {UiLanguage::Russian, maximized, {"Свернуть", "Восстановить", "Закрыть"}},
    };
    for (const auto& c : cases) {
        // A new node for each case, so the count below sees only the bar added in it.
        AccessibleNode window = {};
        window.name = "Бусолька";
        window.enabled = true;
        AddTitleBar(window, layout, look, c.state, c.language);
        ASSERT_EQ(window.children.size(), 1u);
        std::vector<std::string> names;
        for (const AccessibleNode& b : window.children[0].children) names.push_back(b.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(window.children[0].name, "Бусолька");
    }
}

TEST_F(FrameAccessibleTest, MaximizedTheButtonIsRestoreAndPressingItDoesWhatAClickDoes)
{
    // Copied, as dw->client changes with the window; both ways back, by press and by click, must
    // end at this rectangle.
    RECT before = dw->client;
    ASSERT_TRUE(DesktopPressFramePart(main, AccessiblePart::Maximize));
    DrainMessages();
    EXPECT_TRUE(IsZoomed(main));
    std::vector<AccessibleNode> tree = DecoratedTree();
    const AccessibleNode& bar = tree[0].children[0];
    ExpectParts(bar.children,
                {{AccessibleRole::PushButton, AccessiblePart::Minimize, "Minimize", false},
                 {AccessibleRole::PushButton, AccessiblePart::Restore, "Restore", true},
                 {AccessibleRole::PushButton, AccessiblePart::Close, "Close", true}},
                "maximized");
    // Restore takes the place of Maximize, so the layout has one rectangle for both.
    EXPECT_TRUE(SameRect(bar.children[1].bounds, DesktopLayoutOf(dw).maximize));
    ExpectDrawnExactly(bar, bar.children[1]);
    // The button shows Restore now: Maximize is not there to press.
    EXPECT_FALSE(DesktopPressFramePart(main, AccessiblePart::Maximize));
    EXPECT_TRUE(IsZoomed(main));
    RECT maximized = dw->client;

    // A click on the drawn button does the same as the press, both ways.
    ASSERT_TRUE(DesktopPressFramePart(main, AccessiblePart::Restore));
    DrainMessages();
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_TRUE(SameRect(dw->client, before)) << RectText(dw->client);
    EXPECT_FALSE(DesktopPressFramePart(main, AccessiblePart::Restore));
    // The layout is asked again for each click because the button moves with the frame: the first
    // click maximizes, the second restores.
    Click(Centre(DesktopLayoutOf(dw).maximize));
    EXPECT_TRUE(SameRect(dw->client, maximized)) << RectText(dw->client);
    Click(Centre(DesktopLayoutOf(dw).maximize));
    EXPECT_TRUE(SameRect(dw->client, before)) << RectText(dw->client);
}

// Less the pointer's moves, which a press through assistive technology does not make.
std::vector<UINT> MessagesOf(const std::vector<MSG>& ms)
{
    // Only the message numbers are compared, in order and with repeats; parameters are left out.
    std::vector<UINT> out;
    for (const MSG& m : ms)
        if (m.message != WM_MOUSEMOVE) out.push_back(m.message);
    return out;
}

TEST_F(FrameAccessibleTest, PressingCloseOpensTheExitBoxAsAClickOnItDoes)
{
    // act is a plain function pointer, so the lambda captures nothing and reaches the window
    // through the fixture it is given. The false keeps the click queued until the N is behind it.
    std::vector<MSG> clicked = HeardAnsweringNo([](FrameAccessibleTest& t) { t.Click(Centre(DesktopLayoutOf(t.dw).close), false); });
    ASSERT_FALSE(inBox.tree.empty()) << "a click on the close box opened no box";
    // Copied before the second run resets inBox.
    std::vector<AccessibleNode> clickedTree = inBox.tree;
    std::vector<MSG> pressed = HeardAnsweringNo([](FrameAccessibleTest& t) {
        EXPECT_TRUE(DesktopPressFramePart(t.main, AccessiblePart::Close));
    });
    ASSERT_EQ(inBox.tree.size(), 2u) << "pressing Close opened no box";
    // The same messages in the same order, whether Close was clicked or pressed.
    EXPECT_EQ(MessagesOf(pressed), MessagesOf(clicked));
    ASSERT_EQ(clickedTree.size(), 2u);
    EXPECT_EQ(clickedTree[1].name, inBox.tree[1].name);
    EXPECT_TRUE(IsWindowVisible(main));  // answered No

    // The box's title bar has only its close box, greyed: a Yes/No box cannot be cancelled.
    const AccessibleNode& box = inBox.tree[1];
    EXPECT_EQ(box.role, AccessibleRole::Dialog);
    ASSERT_FALSE(box.children.empty());
    const AccessibleNode& bar = box.children[0];
    ExpectParts({bar}, {{AccessibleRole::TitleBar, AccessiblePart::TitleBar, "Exit", true}}, "box");
    ExpectParts(bar.children, {{AccessibleRole::PushButton, AccessiblePart::Close, "Close", false}}, "box's buttons");
    EXPECT_TRUE(SameRect(bar.children[0].bounds, inBox.boxClose));
    EXPECT_EQ(box.children[1].role, AccessibleRole::StaticText);  // then its text and buttons, as before
    // The main window waits for its box: its buttons take no input.
    const AccessibleNode* mainBar = NodeOf(inBox.tree[0].children, AccessiblePart::TitleBar);
    ASSERT_TRUE(mainBar);
    for (const AccessibleNode& b : mainBar->children) EXPECT_FALSE(b.enabled) << b.name;
    EXPECT_EQ(inBox.accepted, std::vector<std::string>{});
    EXPECT_TRUE(inBox.mainStillThere);
    EXPECT_TRUE(inBox.boxStillThere);
}

// Nothing a click on it would not do: each press is refused, and the
// program hears nothing.
TEST_F(FrameAccessibleTest, PressesThatAClickWouldNotDoAreRefused)
{
    RECT before = dw->client;
    const struct {
        const char* what;
        // Pins the window before the press, and is also the zoomed state expected after it. The
        // pinned cases stand last because nothing in the loop unpins the window.
        bool pinned;
        HWND hwnd;
        AccessiblePart part;
    } cases[] = {
        {"greyed minimize", false, main, AccessiblePart::Minimize},
        {"restore, not maximized", false, main, AccessiblePart::Restore},
        {"the window itself", false, main, AccessiblePart::Whole},
        {"the title bar", false, main, AccessiblePart::TitleBar},
        {"a control", false, GetDlgItem(main, ID_RESET), AccessiblePart::Close},
        {"no window", false, nullptr, AccessiblePart::Close},
        {"the page's greyed restore", true, main, AccessiblePart::Restore},
        {"the page's maximize, which shows restore", true, main, AccessiblePart::Maximize},
    };
    for (const auto& c : cases) {
        if (c.pinned) {
            // Pinned, reported and drained before the watching starts, so that the messages of
            // pinning are not taken for an effect of the press.
            DesktopPin(dw, true);
            DesktopReport();
            DrainMessages();
        }
        watched = main;
        toWatched.clear();
        Win32MessageObserver = WatchMessages;
        EXPECT_FALSE(DesktopPressFramePart(c.hwnd, c.part)) << c.what;
        // Reports and drains after the refused press, so that a change it had made after all would
        // reach the watcher before the list is checked.
        DesktopReport();
        DrainMessages();
        Win32MessageObserver = nullptr;
        EXPECT_EQ(MessagesOf(toWatched), std::vector<UINT>{}) << c.what;
        EXPECT_EQ(IsZoomed(main) != 0, c.pinned) << c.what;
        if (c.pinned) {
            std::vector<AccessibleNode> tree = DecoratedTree();
            const AccessibleNode* restore = NodeOf(tree[0].children[0].children, AccessiblePart::Restore);
            ASSERT_TRUE(restore) << c.what;
            EXPECT_FALSE(restore->enabled) << c.what;
        } else {
            EXPECT_TRUE(SameRect(dw->client, before)) << c.what << " " << RectText(dw->client);
        }
    }
    // TearDown does not restore the window, so the test itself asks for the client size from
    // before the pinning.
    DesktopSizeClient(dw, before.right - before.left, before.bottom - before.top);
    DrainMessages();
}

TEST(FrameAccessible, PartsMapToTheActionsOfAClick)
{
    // Three frames: one with all three buttons, a box with close alone, and a caption without a
    // system menu, which has no close box.
    FrameLook look = FrameLookOf(WS_OVERLAPPEDWINDOW, false), box = FrameLookOf(WS_POPUP | WS_CAPTION | WS_SYSMENU, true),
              bare = FrameLookOf(WS_OVERLAPPED | WS_CAPTION, false);
    FrameState normal = {}, maximized = {}, greyed = {};
    maximized.maximized = true;
    greyed.minimizeDisabled = greyed.maximizeDisabled = greyed.closeDisabled = true;
    const struct {
        AccessiblePart part;
        // Refers to the locals above, which outlive the table.
        const FrameLook& look;
        const FrameState& state;
        FrameAction expected;
    } cases[] = {
        {AccessiblePart::Minimize, look, normal, FrameAction::Minimize},
        {AccessiblePart::Maximize, look, normal, FrameAction::Maximize},
        {AccessiblePart::Restore, look, maximized, FrameAction::Restore},
        {AccessiblePart::Close, look, normal, FrameAction::Close},
        {AccessiblePart::Restore, look, normal, FrameAction::None},     // the button shows maximize
        {AccessiblePart::Maximize, look, maximized, FrameAction::None}, // and here restore
        {AccessiblePart::Close, look, greyed, FrameAction::None},
        {AccessiblePart::Minimize, look, greyed, FrameAction::None},
        {AccessiblePart::Maximize, box, normal, FrameAction::None},     // a box has close alone
        {AccessiblePart::Close, bare, normal, FrameAction::None},       // no system menu, no close box
        {AccessiblePart::TitleBar, look, normal, FrameAction::None},
    };
    // The part is printed as a number, since a scoped enum has no stream output of its own.
    for (const auto& c : cases)
        EXPECT_EQ(FrameActionOfPart(c.part, c.look, c.state), c.expected) << static_cast<int>(c.part);
}

}  // namespace
