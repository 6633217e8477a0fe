// The frame the layer draws and the desktop it composes: every part acts
// exactly where it is drawn, and does what Windows' frame does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/composed_desktop.h"
#include "backend/frame_input.h"
#include "layer_fixture.h"
#include "theme/frame_metrics.h"
#include "theme/window_frame.h"
#include "user/window.h"

namespace {

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// ---- the layout and its hit testing ----

TEST(FrameLayout, AnOverlappedWindowHasWindowsCaptionButtonCells)
{
    // A 440x600 window at the origin, frame 8, caption 23.
    FrameLayout l = LayOutFrame(RECT{0, 0, 440, 600}, FrameLookOf(WS_OVERLAPPEDWINDOW, false));
    const struct {
        const char* part;
        RECT actual, expected;
    } cases[] = {
        {"client", l.client, {8, 31, 432, 592}},
        {"bar", l.bar, {8, 8, 432, 30}},          // the caption's last row is face-coloured
        {"close", l.close, {396, 10, 430, 28}},   // SM_CXSIZE-2 x SM_CYSIZE-4, two pixels in
        {"maximize", l.maximize, {360, 10, 394, 28}},
        {"minimize", l.minimize, {326, 10, 360, 28}},  // touches maximize
        {"icon", l.icon, {10, 11, 26, 27}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual.left, c.expected.left) << c.part;
        EXPECT_EQ(c.actual.top, c.expected.top) << c.part;
        EXPECT_EQ(c.actual.right, c.expected.right) << c.part;
        EXPECT_EQ(c.actual.bottom, c.expected.bottom) << c.part;
    }
    EXPECT_GE(l.title.left, l.icon.right);
    EXPECT_LE(l.title.right, l.minimize.left);
}

TEST(FrameLayout, StylesChooseTheButtons)
{
    const struct {
        const char* what;
        DWORD style;
        bool dialog;
        bool close, minMax, icon;
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, false, true, true, true},
        {"message box", WS_POPUP | WS_CAPTION | WS_SYSMENU, true, true, false, false},
        {"caption without a system menu", WS_OVERLAPPED | WS_CAPTION | WS_MAXIMIZEBOX, false, false, false, false},
        {"minimize box alone: maximize drawn too", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, false, true, true, true},
        {"no caption", WS_POPUP | WS_BORDER, false, false, false, false},
    };
    for (const auto& c : cases) {
        FrameLook look = FrameLookOf(c.style, c.dialog);
        FrameLayout l = LayOutFrame(RECT{0, 0, 300, 200}, look);
        EXPECT_EQ(l.close.right > l.close.left, c.close) << c.what;
        EXPECT_EQ(l.maximize.right > l.maximize.left && l.minimize.right > l.minimize.left, c.minMax) << c.what;
        EXPECT_EQ(l.icon.right > l.icon.left, c.icon) << c.what;
    }
}

// Each part answers exactly inside its drawn rectangle and nowhere else.
TEST(FrameLayout, EveryPartActsExactlyWhereItIsDrawn)
{
    FrameLook look = FrameLookOf(WS_OVERLAPPEDWINDOW, false);
    FrameLayout l = LayOutFrame(RECT{100, 50, 540, 650}, look);
    const struct {
        FramePart part;
        RECT drawn;
    } parts[] = {
        {FramePart::Close, l.close},
        {FramePart::Maximize, l.maximize},
        {FramePart::Minimize, l.minimize},
        {FramePart::SystemMenu, l.icon},
    };
    for (const auto& p : parts) {
        for (LONG y = l.bar.top - 1; y <= l.bar.bottom; ++y)
            for (LONG x = p.drawn.left - 2; x < p.drawn.right + 2; ++x) {
                bool in = x >= p.drawn.left && x < p.drawn.right && y >= p.drawn.top && y < p.drawn.bottom;
                FramePart at = FramePartAt(l, look, false, POINT{x, y});
                if (in)
                    EXPECT_EQ(at, p.part) << x << "," << y;
                else
                    EXPECT_NE(at, p.part) << x << "," << y;
            }
    }
    const struct {
        const char* where;
        POINT at;
        bool maximized;
        FramePart expected;
    } points[] = {
        {"the title", Centre(l.title), false, FramePart::Caption},
        {"between maximize and close", POINT{l.maximize.right, Centre(l.close).y}, false, FramePart::Caption},
        {"above a button", POINT{Centre(l.close).x, l.bar.top}, false, FramePart::Caption},
        {"the client area", Centre(l.client), false, FramePart::Client},
        {"the left edge", POINT{100, 300}, false, FramePart::Left},
        {"the top left corner, along the top", POINT{120, 50}, false, FramePart::TopLeft},
        {"the bottom right corner, along the side", POINT{539, 640}, false, FramePart::BottomRight},
        {"maximized, the edges do not size", POINT{100, 300}, true, FramePart::Border},
        {"outside", POINT{99, 300}, false, FramePart::None},
    };
    for (const auto& p : points) EXPECT_EQ(FramePartAt(l, look, p.maximized, p.at), p.expected) << p.where;
}

// ---- what the left button does on it ----

TEST(FrameInput, ButtonsActOnAReleaseOverThem)
{
    FrameState enabled = {};
    FrameState noClose = {};
    noClose.closeDisabled = true;
    FrameState maximized = {};
    maximized.maximized = true;
    const struct {
        const char* what;
        FramePart pressed, movedTo, released;
        FrameState state;
        FrameAction expected;
        FramePart shownPushed;  // after the move
    } cases[] = {
        {"close", FramePart::Close, FramePart::Close, FramePart::Close, enabled, FrameAction::Close, FramePart::Close},
        {"let go elsewhere", FramePart::Close, FramePart::Caption, FramePart::Caption, enabled, FrameAction::None,
         FramePart::None},
        {"out and back in", FramePart::Maximize, FramePart::Maximize, FramePart::Maximize, enabled, FrameAction::Maximize,
         FramePart::Maximize},
        {"restore when maximized", FramePart::Maximize, FramePart::Maximize, FramePart::Maximize, maximized,
         FrameAction::Restore, FramePart::Maximize},
        {"a disabled close neither pushes nor acts", FramePart::Close, FramePart::Close, FramePart::Close, noClose,
         FrameAction::None, FramePart::None},
        {"pressed elsewhere, let go on close", FramePart::Caption, FramePart::Close, FramePart::Close, enabled,
         FrameAction::None, FramePart::None},
        {"minimize", FramePart::Minimize, FramePart::Minimize, FramePart::Minimize, enabled, FrameAction::Minimize,
         FramePart::Minimize},
    };
    for (const auto& c : cases) {
        FramePointer p = {};
        FramePressed(p, c.pressed, c.state, POINT{0, 0}, 0);
        if (c.movedTo != c.pressed) FramePointerMoved(p, FramePart::Caption);
        FramePointerMoved(p, c.movedTo);
        EXPECT_EQ(ShownPushed(p), c.shownPushed) << c.what;
        EXPECT_EQ(FrameReleased(p, c.released, c.state), c.expected) << c.what;
        EXPECT_EQ(ShownPushed(p), FramePart::None) << c.what;
    }
}

TEST(FrameInput, PressesOnTheCaptionAndTheIcon)
{
    FrameState normal = {}, maximized = {}, pinned = {};
    maximized.maximized = true;
    pinned.maximized = pinned.maximizeDisabled = true;
    const struct {
        const char* what;
        FramePart part;
        FrameState state;
        uint32_t secondAfterMs;
        int dx;
        FrameAction first, second;
    } cases[] = {
        {"a press moves, a double click maximizes", FramePart::Caption, normal, 200, 0, FrameAction::Move,
         FrameAction::Maximize},
        {"and restores", FramePart::Caption, maximized, 200, 0, FrameAction::Move, FrameAction::Restore},
        {"too slow for a double click", FramePart::Caption, normal, DoubleClickMs + 1, 0, FrameAction::Move,
         FrameAction::Move},
        {"too far for a double click", FramePart::Caption, normal, 100, DoubleClickBox, FrameAction::Move,
         FrameAction::Move},
        {"kept maximized by the display", FramePart::Caption, pinned, 100, 0, FrameAction::Move, FrameAction::None},
        {"a double click on the icon closes", FramePart::SystemMenu, normal, 100, 0, FrameAction::None,
         FrameAction::Close},
        {"an edge sizes", FramePart::BottomRight, normal, DoubleClickMs + 1, 0, FrameAction::Size, FrameAction::Size},
        {"a maximized edge does not", FramePart::Left, maximized, DoubleClickMs + 1, 0, FrameAction::None,
         FrameAction::None},
    };
    for (const auto& c : cases) {
        FramePointer p = {};
        EXPECT_EQ(FramePressed(p, c.part, c.state, POINT{50, 10}, 1000), c.first) << c.what;
        FrameReleased(p, c.part, c.state);
        EXPECT_EQ(FramePressed(p, c.part, c.state, POINT{50 + c.dx, 10}, 1000 + c.secondAfterMs), c.second) << c.what;
    }
    // A third press in a row starts over.
    FramePointer p = {};
    for (uint32_t t : {0u, 100u}) FramePressed(p, FramePart::Caption, normal, POINT{0, 0}, t);
    EXPECT_EQ(FramePressed(p, FramePart::Caption, normal, POINT{0, 0}, 200), FrameAction::Move);
}

// ---- the desktop: the frame acts on the program's windows ----

std::vector<std::string> heard;

LRESULT CALLBACK HearingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) {
        heard.push_back("close");
        return 0;
    }
    if (m == WM_LBUTTONDOWN) heard.push_back("down");
    if (m == WM_SIZE && wp == SIZE_MAXIMIZED) heard.push_back("maximized");
    return DefWindowProcA(w, m, wp, lp);
}

struct ComposedDesktopTest : testing::Test {
    HWND main = nullptr;
    DesktopWindow* dw = nullptr;
    uint32_t clock = 0;

    void SetUp() override
    {
        UseHeadlessLayer();
        DesktopResize(1024, 768);
        const char* cls = TestWindowClass("ComposedDesktopTest", HearingProc);
        main = CreateWindowExA(0, cls, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 440, 600, NULL, NULL, NULL,
                               NULL);
        ASSERT_TRUE(main);
        dw = static_cast<DesktopWindow*>(WindowFromHandle(main)->backendWindow);
        DesktopReport();
        DrainMessages();
        heard.clear();
    }

    void TearDown() override
    {
        DestroyWindow(main);
        DrainMessages();
    }

    void Click(POINT p, uint32_t afterMs = 1000)
    {
        clock += afterMs;
        DesktopPointer(PointerEvent::Move, p.x, p.y, clock);
        DesktopPointer(PointerEvent::Press, p.x, p.y, clock);
        DesktopPointer(PointerEvent::Release, p.x, p.y, clock);
        DrainMessages();
    }

    FrameLayout Layout() const { return DesktopLayoutOf(dw); }
};

TEST_F(ComposedDesktopTest, TheCloseBoxAsksToClose)
{
    Click(Centre(Layout().close));
    EXPECT_EQ(heard, std::vector<std::string>{"close"});
}

TEST_F(ComposedDesktopTest, MaximizeThenRestoreKeepsAFrameThatCloses)
{
    RECT before = dw->client;
    Click(Centre(Layout().maximize));
    ASSERT_TRUE(dw->maximized);
    EXPECT_TRUE(IsZoomed(main));
    // Below the caption, the width of the screen.
    EXPECT_EQ(dw->client.left, 0);
    EXPECT_EQ(dw->client.top, CaptionHeight);
    EXPECT_EQ(dw->client.right, 1024);
    EXPECT_EQ(dw->client.bottom, 768);
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 768 - CaptionHeight);
    FrameLayout l = Layout();
    EXPECT_EQ(l.bar.top, 0);  // the caption runs along the screen's top
    EXPECT_TRUE(DesktopFrameStateOf(dw).maximized);  // drawn as restore
    Click(Centre(l.maximize));
    EXPECT_FALSE(dw->maximized);
    EXPECT_EQ(dw->client.left, before.left);
    EXPECT_EQ(dw->client.top, before.top);
    EXPECT_EQ(dw->client.right, before.right);
    EXPECT_EQ(dw->client.bottom, before.bottom);
    Click(Centre(Layout().close));
    EXPECT_EQ(heard, (std::vector<std::string>{"maximized", "close"}));
}

TEST_F(ComposedDesktopTest, ADoubleClickOnTheCaptionMaximizesAndRestores)
{
    POINT title = Centre(Layout().title);
    Click(title);
    EXPECT_FALSE(dw->maximized);  // one click: nothing
    Click(title, 100);
    EXPECT_TRUE(dw->maximized);
    title = Centre(Layout().title);
    Click(title);
    Click(title, 100);
    EXPECT_FALSE(dw->maximized);
    EXPECT_EQ(heard, std::vector<std::string>{"maximized"});
}

TEST_F(ComposedDesktopTest, BareCaptionAndDisabledButtonsDoNothing)
{
    FrameLayout l = Layout();
    RECT before = dw->client;
    for (POINT p : {Centre(l.title), POINT{l.maximize.right, Centre(l.close).y}, Centre(l.minimize)}) Click(p);
    EXPECT_EQ(heard, std::vector<std::string>{});
    EXPECT_FALSE(dw->maximized);
    EXPECT_EQ(dw->client.left, before.left);
    EXPECT_EQ(dw->client.top, before.top);
    EXPECT_TRUE(DesktopFrameStateOf(dw).minimizeDisabled);  // no taskbar to go to
}

TEST_F(ComposedDesktopTest, DraggingTheCaptionMovesTheWindow)
{
    POINT from = Centre(Layout().title);
    DesktopPointer(PointerEvent::Press, from.x, from.y, clock += 1000);
    DesktopPointer(PointerEvent::Move, from.x + 30, from.y + 20, clock);
    DesktopPointer(PointerEvent::Move, from.x + 50, from.y - 500, clock);  // the caption stays on the screen
    DesktopPointer(PointerEvent::Release, from.x + 50, from.y - 500, clock);
    DrainMessages();
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 90);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(heard, std::vector<std::string>{});  // the program hears no press
}

TEST_F(ComposedDesktopTest, APushedButtonShowsPushedOnlyWhileThePointerIsOverIt)
{
    FrameLayout l = Layout();
    POINT close = Centre(l.close);
    DesktopPointer(PointerEvent::Press, close.x, close.y, clock += 1000);
    EXPECT_EQ(DesktopFrameStateOf(dw).pushed, FramePart::Close);
    DesktopPointer(PointerEvent::Move, close.x, close.y + 40, clock);
    EXPECT_EQ(DesktopFrameStateOf(dw).pushed, FramePart::None);
    DesktopPointer(PointerEvent::Move, close.x, close.y, clock);
    EXPECT_EQ(DesktopFrameStateOf(dw).pushed, FramePart::Close);
    DesktopPointer(PointerEvent::Move, close.x, close.y + 40, clock);
    DesktopPointer(PointerEvent::Release, close.x, close.y + 40, clock);
    DrainMessages();
    EXPECT_EQ(heard, std::vector<std::string>{});
}

// While a modal box is open its owner's frame does nothing, and the box's
// close box, which a Yes/No box cannot offer, neither.
TEST_F(ComposedDesktopTest, AnOpenBoxTakesTheFrameAway)
{
    HWND box = CreateWindowExA(0, "ComposedDesktopTest", "box", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 200, 200, 100,
                               main, NULL, NULL, NULL);
    ASSERT_TRUE(box);
    DesktopWindow* bw = static_cast<DesktopWindow*>(WindowFromHandle(box)->backendWindow);
    DesktopSetClosable(bw, false);
    ShowWindow(box, SW_SHOW);
    EnableWindow(main, FALSE);
    DesktopReport();
    DrainMessages();
    EXPECT_TRUE(DesktopFrameStateOf(bw).closeDisabled);
    EXPECT_TRUE(DesktopFrameStateOf(bw).active);
    EXPECT_FALSE(DesktopFrameStateOf(dw).active);
    Click(Centre(Layout().maximize));
    Click(Centre(Layout().close));
    Click(Centre(DesktopLayoutOf(bw).close));
    Click(Centre(Layout().title));
    Click(Centre(Layout().title), 100);
    EXPECT_FALSE(dw->maximized);
    EXPECT_FALSE(bw->maximized);
    EXPECT_EQ(heard, std::vector<std::string>{});
    // The box stays above its owner when the owner is pressed.
    Click(Centre(dw->client));
    EXPECT_EQ(desktop.windows.back(), bw);
    EnableWindow(main, TRUE);
    DestroyWindow(box);
    DrainMessages();
}

}  // namespace
