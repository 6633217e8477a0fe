// The title bar of the frame the wayland backend draws itself, in the
// accessible tree, with the compositor played in-process: there only where
// the compositor leaves the frame to us, greyed as drawn, and each button
// pressed as a click's release on it acts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "stand_in_compositor.h"

namespace {

// Words noted by the window procedure, each with a trailing space, so two closes would read "close
// close ". Open empties it once the window exists, so a test reads only what came later.
std::string heard;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Returning here keeps WM_CLOSE from DefWindowProcA, which would destroy the window. So main
    // stays valid after a close, and Close() remains the one place that destroys it.
    if (m == WM_CLOSE) {
        heard += "close ";
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Connects once before the first test and disconnects after the last. The window class is
// registered here too, since Open creates its windows by that name.
struct StandInSession : testing::Environment {
    void SetUp() override
    {
        unsetenv("BUSOLKA_SCRIPT");
        ASSERT_TRUE(StandInConnect()) << "no keymap from the default names (is xkb-data installed?)";
        WNDCLASSA cls = {};
        cls.lpfnWndProc = Proc;
        cls.lpszClassName = "WaylandAccessibleTest";
        RegisterClassA(&cls);
    }
    void TearDown() override { WaylandBackend.Disconnect(); }
};
// Initialising this variable registers the environment before RUN_ALL_TESTS starts. Googletest
// takes ownership and deletes it, so nothing here may.
testing::Environment* const session = testing::AddGlobalTestEnvironment(new StandInSession);

// What the window is like before the press.
enum class Before { OwnFrame, Maximized, NoMinimizing, WaitingForABox, CompositorsFrame };

// The tables call Open once per row, so one test goes through several windows. bw is borrowed from
// wl.windows and may be used only between an Open and the next Close.
struct WaylandAccessibleTest : testing::Test {
    HWND main = nullptr;
    WaylandWindow* bw = nullptr;

    // Runs even when an ASSERT ended the test early, so no window is left over for the next test.
    void TearDown() override { Close(); }

    // A main window, configured as `setup` says.
    void Open(Before setup)
    {
        // Each row gets a fresh window, so a disabled or maximized state can't carry over from the
        // row before.
        Close();
        main = CreateWindowExA(0, "WaylandAccessibleTest", "Busolka", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               NULL, NULL, NULL, NULL);
        ASSERT_FALSE(wl.windows.empty());
        // The window just created is taken to be the last entry; the check above is needed because
        // back() on an empty vector is undefined.
        bw = wl.windows.back();
        heard.clear();
        uint32_t mode = setup == Before::CompositorsFrame ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                                                         : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
        Send(bw->decoration, &zxdg_toplevel_decoration_v1_listener::configure, mode);
        // The list names maximize alone, and leaving minimize out is what greys that button. The
        // array is ours and is released once the event has been delivered.
        if (setup == Before::NoMinimizing) {
            wl_array caps;
            wl_array_init(&caps);
            *static_cast<uint32_t*>(wl_array_add(&caps, sizeof(uint32_t))) = XDG_TOPLEVEL_WM_CAPABILITIES_MAXIMIZE;
            Send(bw->toplevel, &xdg_toplevel_listener::wm_capabilities, &caps);
            wl_array_release(&caps);
        }
        // Bit 0 marks the window maximized: that setup sends 1 | 8 = 9, the others 8 alone.
        uint32_t states = setup == Before::Maximized ? 1u << 0 | 1u << 3 : 1u << 3;
        // A size of 0 by 0 leaves the choice of size to the client; only the maximized setup
        // dictates one, 800 by 600.
        ASSERT_TRUE(StandInConfigure(bw, setup == Before::Maximized ? 800 : 0, setup == Before::Maximized ? 600 : 0, states));
        // A modal box disables its owner, so disabling the window gives the same state without
        // opening a box.
        if (setup == Before::WaitingForABox) EnableWindow(main, FALSE);
        StandInPump();
    }

    // Does nothing when no window is open, so the first Open and TearDown can both call it freely.
    void Close()
    {
        if (!main) return;
        DestroyWindow(main);
        StandInPump();
        main = nullptr;
    }

    // USER's tree comes first, then the backend adds to it in place. Each call builds a new tree,
    // so references into one last only as long as the returned vector is kept.
    std::vector<AccessibleNode> Tree() const
    {
        std::vector<AccessibleNode> tree = UserAccessibleTree();
        WaylandDecorateAccessible(tree);
        return tree;
    }
};

struct Button {
    std::string name;
    bool enabled;
};

TEST_F(WaylandAccessibleTest, TheTitleBarIsOursOnlyWhereWeDrawTheFrame)
{
    const struct {
        Before setup;
        std::vector<Button> buttons;  // none: no title bar of ours
    } cases[] = {
        {Before::OwnFrame, {{"Minimize", true}, {"Maximize", true}, {"Close", true}}},
        {Before::Maximized, {{"Minimize", true}, {"Restore", true}, {"Close", true}}},
        {Before::NoMinimizing, {{"Minimize", false}, {"Maximize", true}, {"Close", true}}},  // drawn greyed
        {Before::WaitingForABox, {{"Minimize", false}, {"Maximize", false}, {"Close", false}}},
        {Before::CompositorsFrame, {}},  // the compositor shows its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        Open(c.setup);
        std::vector<AccessibleNode> tree = Tree();
        ASSERT_EQ(tree.size(), 1u);
        const AccessibleNode& window = tree[0];
        // With the compositor's frame a first child may still exist, but it must be a whole window
        // and not a part of a frame.
        if (c.buttons.empty()) {
            EXPECT_TRUE(window.children.empty() || window.children[0].part == AccessiblePart::Whole);
            continue;
        }
        ASSERT_FALSE(window.children.empty());
        const AccessibleNode& bar = window.children[0];
        EXPECT_EQ(bar.role, AccessibleRole::TitleBar);
        EXPECT_EQ(bar.name, "Busolka");
        // Whole lists are compared, so a missing, extra or reordered button fails as well as a
        // wrong name or state.
        std::vector<std::string> names, expectedNames;
        std::vector<bool> enabled, expectedEnabled;
        for (const AccessibleNode& b : bar.children) names.push_back(b.name), enabled.push_back(b.enabled);
        for (const Button& b : c.buttons) expectedNames.push_back(b.name), expectedEnabled.push_back(b.enabled);
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(enabled, expectedEnabled);
        // Where the frame draws them on the surface, the surface lying where
        // USER has the window: its bounds less the frame beyond the surface.
        FrameLayout l = WaylandFrameLayout(bw);
        // Same order as the expected names, with Restore sharing the maximize rectangle. The
        // loop's bounds matter because the EXPECTs above don't stop the test when the count is
        // wrong.
        const RECT drawn[] = {l.minimize, l.maximize, l.close};
        for (size_t i = 0; i < bar.children.size() && i < 3; ++i) {
            const RECT& b = bar.children[i].bounds;
            // Each side is measured from its own window corner. With outer.left at -4 and a button
            // drawn at 700, the node must start 704 to the right of the window's left edge.
            EXPECT_EQ(b.left - window.bounds.left, drawn[i].left - l.outer.left) << i;
            EXPECT_EQ(b.top - window.bounds.top, drawn[i].top - l.outer.top) << i;
            EXPECT_EQ(b.right - b.left, drawn[i].right - drawn[i].left) << i;
            EXPECT_EQ(b.bottom - b.top, drawn[i].bottom - drawn[i].top) << i;
        }
        EXPECT_EQ(bar.bounds.top - window.bounds.top, l.bar.top - l.outer.top);
    }
}

struct Asked {
    const char* name;
    uint32_t opcode;
};
// This order fixes the order of the words in AskedSince, whatever order the requests were made in.
const Asked AskedKinds[] = {{"maximize", XDG_TOPLEVEL_SET_MAXIMIZED},
                            {"unmaximize", XDG_TOPLEVEL_UNSET_MAXIMIZED},
                            {"minimize", XDG_TOPLEVEL_SET_MINIMIZED}};

// Needs one earlier count per entry of AskedKinds, in the same order. From {2, 0, 1} to {3, 0, 1}
// it gives "maximize "; a request made twice appears twice.
std::string AskedSince(const std::vector<unsigned>& before)
{
    std::string asked;
    for (size_t i = 0; i < before.size(); ++i)
        for (unsigned n = before[i]; n < StandInRequests(&xdg_toplevel_interface, AskedKinds[i].opcode); ++n)
            asked += std::string(AskedKinds[i].name) + " ";
    return asked;
}

// What a click's release on the button does there (wayland_input_test's
// frame cases), and nothing where it would do nothing.
TEST_F(WaylandAccessibleTest, APressDoesWhatAClickOnTheButtonDoes)
{
    // A refused press must also leave no trace, so the rows with false expect both strings empty.
    const struct {
        Before setup;
        AccessiblePart part;
        bool accepted;
        const char* heard;
        const char* asked;
    } cases[] = {
        {Before::OwnFrame, AccessiblePart::Close, true, "close ", ""},
        {Before::OwnFrame, AccessiblePart::Maximize, true, "", "maximize "},
        {Before::OwnFrame, AccessiblePart::Minimize, true, "", "minimize "},
        {Before::OwnFrame, AccessiblePart::Restore, false, "", ""},  // the button shows maximize
        {Before::Maximized, AccessiblePart::Restore, true, "", "unmaximize "},
        {Before::Maximized, AccessiblePart::Close, true, "close ", ""},
        {Before::NoMinimizing, AccessiblePart::Minimize, false, "", ""},
        {Before::WaitingForABox, AccessiblePart::Close, false, "", ""},
        {Before::WaitingForABox, AccessiblePart::Maximize, false, "", ""},
        {Before::CompositorsFrame, AccessiblePart::Close, false, "", ""},  // its frame, its buttons
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.setup)) + " " + std::to_string(static_cast<int>(c.part)));
        Open(c.setup);
        std::vector<unsigned> before;
        // Counted after Open, so requests made while setting up the window aren't put down to the
        // press.
        for (const Asked& a : AskedKinds) before.push_back(StandInRequests(&xdg_toplevel_interface, a.opcode));
        EXPECT_EQ(WaylandPressFramePart(main, c.part), c.accepted);
        // Handles whatever the press left queued before the messages and requests are checked.
        StandInPump();
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(AskedSince(before), c.asked);
    }
}

// Checks the tree and the press together: a button shown greyed must also refuse to act.
TEST_F(WaylandAccessibleTest, ABoxWithoutAWayToCancelHasItsCloseGreyed)
{
    Open(Before::OwnFrame);
    WaylandSetClosable(bw, false);
    std::vector<AccessibleNode> tree = Tree();
    ASSERT_FALSE(tree[0].children.empty());
    // Points into tree, which must stay alive and unchanged while it is used.
    const AccessibleNode* close = nullptr;
    for (const AccessibleNode& b : tree[0].children[0].children)
        if (b.part == AccessiblePart::Close) close = &b;
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->enabled);
    EXPECT_FALSE(WaylandPressFramePart(main, AccessiblePart::Close));
    StandInPump();
    EXPECT_EQ(heard, "");
}

}  // namespace
