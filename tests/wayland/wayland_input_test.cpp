// The wayland backend's pointer and configure handling, with the compositor
// played in-process on the stand-in transport: what the program hears of
// presses where the compositor sends no release, or where a press is our
// frame's, what the left button does on our frame's parts, maximized too,
// and the frame's image after a configured size.
#include <gtest/gtest.h>
#include <windows.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "stand_in_compositor.h"

namespace {

std::string heard;  // the button messages the window got, in order

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_LBUTTONDOWN: heard += "Ldown "; break;
    case WM_LBUTTONUP: heard += "Lup "; break;
    case WM_RBUTTONDOWN: heard += "Rdown "; break;
    case WM_RBUTTONUP: heard += "Rup "; break;
    case WM_CLOSE: heard += "close "; return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// Where on the surface a step points.
enum class At { Client, Caption, BottomFrame };

struct Step {
    enum Kind { Enter, Press, Release, Leave, NoPointer, Maximize, TouchDown, TouchUp } kind;
    At at = At::Client;
    uint32_t button = BTN_LEFT;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* heard;
    unsigned frameRequests;  // moves and resizes asked of the compositor
};

const Case Cases[] = {
    {"a leave with the left button down releases it", {{Step::Enter}, {Step::Press}, {Step::Leave}}, "Ldown Lup ", 0},
    {"the pointer going with the right button down releases it",
     {{Step::Enter}, {Step::Press, At::Client, BTN_RIGHT}, {Step::NoPointer}}, "Rdown Rup ", 0},
    {"a right press on our caption is the frame's",
     {{Step::Enter, At::Caption}, {Step::Press, At::Caption, BTN_RIGHT}, {Step::Release, At::Caption, BTN_RIGHT}}, "",
     0},
    {"a left press on our caption moves the window, unheard",
     {{Step::Enter, At::Caption}, {Step::Press, At::Caption}, {Step::Release, At::Caption}}, "", 1},
    {"a point from before a maximize that took our frame is no one's",
     {{Step::Enter, At::BottomFrame}, {Step::Maximize}, {Step::Press}, {Step::Release}}, "", 0},
    {"a finger is no second left button",
     {{Step::Enter}, {Step::Press}, {Step::TouchDown}, {Step::TouchUp}, {Step::Release}}, "Ldown Lup ", 0},
};

// The backend connects once for the program and goes at its end, so that
// the leak check finds nothing of it.
struct StandInSession : testing::Environment {
    void SetUp() override
    {
        unsetenv("BUSOLKA_SCRIPT");
        ASSERT_TRUE(StandInConnect()) << "no keymap from the default names (is xkb-data installed?)";
        WNDCLASSA cls = {};
        cls.lpfnWndProc = Proc;
        cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        cls.lpszClassName = "WaylandInputTest";
        RegisterClassA(&cls);
    }
    void TearDown() override { WaylandBackend.Disconnect(); }
};
testing::Environment* const session = testing::AddGlobalTestEnvironment(new StandInSession);

struct WaylandWindowTest : testing::Test {
    HWND main = nullptr;
    WaylandWindow* bw = nullptr;
    WaylandSeat* seat = nullptr;

    // A main window whose frame we draw, configured and painted.
    void SetUp() override
    {
        size_t before = wl.windows.size();
        main = CreateWindowExA(0, "WaylandInputTest", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL,
                               NULL, NULL, NULL);
        ASSERT_GT(wl.windows.size(), before);
        bw = wl.windows.back();
        seat = wl.seats.front();
        StandInSetCapabilities(seat, 7, true);
        Send(bw->decoration, &zxdg_toplevel_decoration_v1_listener::configure,
             static_cast<uint32_t>(ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE));
        ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 3));
        StandInPump();
        ASSERT_TRUE(WaylandDrawsFrame(bw));
        heard.clear();
    }

    void TearDown() override
    {
        DestroyWindow(main);
        StandInPump();
    }

    // On the caption, past the system-menu icon.
    wl_fixed_t X(At at) const { return wl_fixed_from_int(bw->frame + (at == At::Caption ? 40 : at == At::Client ? 10 : 4)); }

    wl_fixed_t Y(At at) const
    {
        switch (at) {
        case At::Client: return wl_fixed_from_int(bw->frame + bw->caption + 10);
        case At::Caption: return wl_fixed_from_int(bw->frame + bw->caption / 2);
        case At::BottomFrame: return wl_fixed_from_int(WaylandSurfaceHeight(bw) - 1);
        }
        return 0;
    }

    void Play(const Step& step)
    {
        switch (step.kind) {
        case Step::Enter:
            Send(seat->pointer, &wl_pointer_listener::enter, StandInSerial(), bw->surface, X(step.at), Y(step.at));
            break;
        case Step::Press:
        case Step::Release:
            Send(seat->pointer, &wl_pointer_listener::button, StandInSerial(), 0u, step.button,
                 step.kind == Step::Press ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
            break;
        case Step::Leave: Send(seat->pointer, &wl_pointer_listener::leave, StandInSerial(), bw->surface); break;
        case Step::NoPointer: StandInSetCapabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD, false); break;
        case Step::Maximize: ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 0 | 1u << 3)); break;
        case Step::TouchDown:
            Send(seat->touch, &wl_touch_listener::down, StandInSerial(), 0u, bw->surface, 0, X(At::Client),
                 Y(At::Client));
            break;
        case Step::TouchUp: Send(seat->touch, &wl_touch_listener::up, StandInSerial(), 0u, 0); break;
        }
        StandInPump();
    }
};

unsigned FrameRequests()
{
    return StandInRequests(&xdg_toplevel_interface, XDG_TOPLEVEL_MOVE) +
           StandInRequests(&xdg_toplevel_interface, XDG_TOPLEVEL_RESIZE);
}

struct WaylandButtonsTest : WaylandWindowTest, testing::WithParamInterface<Case> {};

TEST_P(WaylandButtonsTest, ReachTheProgramBalanced)
{
    unsigned before = FrameRequests();
    for (const Step& step : GetParam().steps) Play(step);
    EXPECT_EQ(heard, GetParam().heard);
    EXPECT_EQ(FrameRequests() - before, GetParam().frameRequests);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaylandButtonsTest, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// ---- the left button on our frame ----

// Where a step points, read from the frame's layout when it is played.
enum class On { CloseBox, MaximizeBox, MinimizeBox, Caption, BottomEdge };

struct FrameStep {
    enum Kind { Press, Release, Motion, FingerDown, FingerUp, Maximized, Restored, NotClosable, OnlyMaximize, Disabled } kind;
    On on = On::Caption;
    uint32_t after = 1000;  // ms since the last press
};

struct FrameCase {
    const char* name;
    std::vector<FrameStep> steps;
    const char* heard;
    const char* asked;  // of the compositor, by kind in a fixed order
};

FrameStep PressOn(On on, uint32_t after = 1000) { return {FrameStep::Press, on, after}; }
FrameStep ReleaseOn(On on) { return {FrameStep::Release, on}; }
FrameStep MoveTo(On on) { return {FrameStep::Motion, on}; }
FrameStep FingerOn(On on) { return {FrameStep::FingerDown, on}; }
FrameStep FingerOff(On on) { return {FrameStep::FingerUp, on}; }
const FrameStep Maximized = {FrameStep::Maximized}, Restored = {FrameStep::Restored},
                NotClosable = {FrameStep::NotClosable}, OnlyMaximize = {FrameStep::OnlyMaximize},
                Disabled = {FrameStep::Disabled};

const FrameCase FrameCases[] = {
    {"close acts on the release over it", {PressOn(On::CloseBox), ReleaseOn(On::CloseBox)}, "close ", ""},
    {"a release off the close box does nothing",
     {PressOn(On::CloseBox), MoveTo(On::Caption), ReleaseOn(On::Caption)}, "", ""},
    {"coming back over the close box before the release acts",
     {PressOn(On::CloseBox), MoveTo(On::Caption), MoveTo(On::CloseBox), ReleaseOn(On::CloseBox)}, "close ", ""},
    {"a press elsewhere released over the close box does nothing",
     {PressOn(On::MinimizeBox), MoveTo(On::CloseBox), ReleaseOn(On::CloseBox)}, "", ""},
    {"maximize asks the compositor", {PressOn(On::MaximizeBox), ReleaseOn(On::MaximizeBox)}, "", "maximize "},
    {"minimize asks the compositor", {PressOn(On::MinimizeBox), ReleaseOn(On::MinimizeBox)}, "", "minimize "},
    {"maximized, the maximize box restores",
     {Maximized, PressOn(On::MaximizeBox), ReleaseOn(On::MaximizeBox)}, "", "unmaximize "},
    {"maximized, the close box still closes", {Maximized, PressOn(On::CloseBox), ReleaseOn(On::CloseBox)}, "close ", ""},
    {"restored, the box maximizes again",
     {Maximized, Restored, PressOn(On::MaximizeBox), ReleaseOn(On::MaximizeBox)}, "", "maximize "},
    {"a box without a way to cancel does not close",
     {NotClosable, PressOn(On::CloseBox), ReleaseOn(On::CloseBox)}, "", ""},
    {"minimize that the compositor cannot do does nothing",
     {OnlyMaximize, PressOn(On::MinimizeBox), ReleaseOn(On::MinimizeBox)}, "", ""},
    {"the bare caption only moves", {PressOn(On::Caption), ReleaseOn(On::Caption)}, "", "move "},
    {"the bottom edge sizes", {PressOn(On::BottomEdge), ReleaseOn(On::BottomEdge)}, "", "resize "},
    {"maximized, the bottom frame lies beyond: the last row is the client s",
     {Maximized, PressOn(On::BottomEdge), ReleaseOn(On::BottomEdge)}, "Ldown Lup ", ""},
    {"a finger lifted over the close box closes", {FingerOn(On::CloseBox), FingerOff(On::CloseBox)}, "close ", ""},
    {"a finger that slid off the close box does nothing", {FingerOn(On::CloseBox), FingerOff(On::Caption)}, "", ""},
    {"a finger on the caption moves", {FingerOn(On::Caption), FingerOff(On::Caption)}, "", "move "},
    {"a double click on the caption maximizes",
     {PressOn(On::Caption), ReleaseOn(On::Caption), PressOn(On::Caption, 200), ReleaseOn(On::Caption)}, "",
     "move maximize "},
    {"two clicks slower than a double click move twice",
     {PressOn(On::Caption), ReleaseOn(On::Caption), PressOn(On::Caption, 600), ReleaseOn(On::Caption)}, "",
     "move move "},
    {"while a modal box is open the frame does nothing",
     {Disabled, PressOn(On::MaximizeBox), ReleaseOn(On::MaximizeBox), PressOn(On::MinimizeBox),
      ReleaseOn(On::MinimizeBox), PressOn(On::Caption), ReleaseOn(On::Caption), PressOn(On::Caption, 200),
      ReleaseOn(On::Caption)},
     "", ""},
    {"a double click on the maximized caption restores",
     {Maximized, PressOn(On::Caption), ReleaseOn(On::Caption), PressOn(On::Caption, 200), ReleaseOn(On::Caption)}, "",
     "move unmaximize "},
};

struct Asked {
    const char* name;
    uint32_t opcode;
};
const Asked AskedKinds[] = {{"move", XDG_TOPLEVEL_MOVE},
                            {"resize", XDG_TOPLEVEL_RESIZE},
                            {"maximize", XDG_TOPLEVEL_SET_MAXIMIZED},
                            {"unmaximize", XDG_TOPLEVEL_UNSET_MAXIMIZED},
                            {"minimize", XDG_TOPLEVEL_SET_MINIMIZED}};

std::vector<unsigned> AskedCounts()
{
    std::vector<unsigned> counts;
    for (const Asked& a : AskedKinds) counts.push_back(StandInRequests(&xdg_toplevel_interface, a.opcode));
    return counts;
}

struct WaylandFrameTest : WaylandWindowTest {
    uint32_t time = 0;

    POINT Centre(On on) const
    {
        FrameLayout l = WaylandFrameLayout(bw);
        // The bottom edge, away from the corners; maximized, the last row (the client's).
        if (on == On::BottomEdge) return POINT{(l.outer.left + l.outer.right) / 2, std::min<LONG>(l.outer.bottom, WaylandSurfaceHeight(bw)) - 1};
        const RECT& r = on == On::CloseBox ? l.close : on == On::MaximizeBox ? l.maximize
                      : on == On::MinimizeBox ? l.minimize : l.title;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    void Button(bool down)
    {
        Send(seat->pointer, &wl_pointer_listener::button, StandInSerial(), time, static_cast<uint32_t>(BTN_LEFT),
             down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    }

    void Motion(On on)
    {
        POINT p = Centre(on);
        Send(seat->pointer, &wl_pointer_listener::motion, time, wl_fixed_from_int(p.x), wl_fixed_from_int(p.y));
    }

    // The compositor shows what came and lets go of the buffers, so the next commit goes out.
    void Shown()
    {
        for (wl_callback* c : StandInTakeFrameCallbacks()) Send(c, &wl_callback_listener::done, 0u);
        for (wl_buffer* b : StandInTakeHeldBuffers()) Send(b, &wl_buffer_listener::release);
        StandInPump();
    }

    // After each step the frame shows what the commits sent, without the
    // compositor asking for more.
    void Play(const FrameStep& step)
    {
        Shown();
        switch (step.kind) {
        case FrameStep::Press:
            time += step.after;
            Motion(step.on);
            Button(true);
            break;
        case FrameStep::Release:
            Motion(step.on);
            Button(false);
            break;
        case FrameStep::Motion: Motion(step.on); break;
        case FrameStep::FingerDown: {
            POINT p = Centre(step.on);
            Send(seat->touch, &wl_touch_listener::down, StandInSerial(), time, bw->surface, 7, wl_fixed_from_int(p.x),
                 wl_fixed_from_int(p.y));
            break;
        }
        case FrameStep::FingerUp: {
            POINT p = Centre(step.on);
            Send(seat->touch, &wl_touch_listener::motion, time, 7, wl_fixed_from_int(p.x), wl_fixed_from_int(p.y));
            Send(seat->touch, &wl_touch_listener::up, StandInSerial(), time, 7);
            break;
        }
        case FrameStep::Maximized: ASSERT_TRUE(StandInConfigure(bw, 800, 600, 1u << 0 | 1u << 3)); break;
        case FrameStep::Restored: ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 3)); break;
        case FrameStep::NotClosable: WaylandSetClosable(bw, false); break;
        case FrameStep::Disabled: EnableWindow(main, FALSE); break;
        case FrameStep::OnlyMaximize: {
            wl_array caps;
            wl_array_init(&caps);
            *static_cast<uint32_t*>(wl_array_add(&caps, sizeof(uint32_t))) = XDG_TOPLEVEL_WM_CAPABILITIES_MAXIMIZE;
            Send(bw->toplevel, &xdg_toplevel_listener::wm_capabilities, &caps);
            wl_array_release(&caps);
            ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 3));
            break;
        }
        }
        StandInPump();
    }

    void SetUp() override
    {
        WaylandWindowTest::SetUp();
        POINT p = Centre(On::Caption);
        Send(seat->pointer, &wl_pointer_listener::enter, StandInSerial(), bw->surface, wl_fixed_from_int(p.x),
             wl_fixed_from_int(p.y));
        // No press of another test's makes a double click with this one's first.
        time = 100000 * static_cast<uint32_t>(++tests);
        Shown();
    }

    static int tests;
};
int WaylandFrameTest::tests = 0;

struct WaylandFrameButtonsTest : WaylandFrameTest, testing::WithParamInterface<FrameCase> {};

TEST_P(WaylandFrameButtonsTest, ActAsOnWindows)
{
    std::vector<unsigned> before = AskedCounts();
    for (const FrameStep& step : GetParam().steps) Play(step);
    EXPECT_EQ(heard, GetParam().heard);
    std::vector<unsigned> after = AskedCounts();
    std::string asked;
    for (size_t i = 0; i < after.size(); ++i)
        for (unsigned n = before[i]; n < after[i]; ++n) asked += std::string(AskedKinds[i].name) + " ";
    EXPECT_EQ(asked, GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaylandFrameButtonsTest, testing::ValuesIn(FrameCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// The pixels of a caption button, as the last commit drew our frame.
std::vector<uint32_t> BoxPixels(const WaylandWindow* bw, On on = On::CloseBox)
{
    FrameLayout l = WaylandFrameLayout(bw);
    RECT r = on == On::CloseBox ? l.close : on == On::MaximizeBox ? l.maximize : l.minimize;
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(bw->frameImage.at(static_cast<size_t>(y) * WaylandSurfaceWidth(bw) + x));
    return pixels;
}

// The held button is drawn pushed while the pointer is over it, and the
// committed frame shows it.
TEST_F(WaylandFrameTest, TheHeldButtonShowsPushedOnlyOverIt)
{
    std::vector<uint32_t> up = BoxPixels(bw);
    Play(PressOn(On::CloseBox));
    EXPECT_EQ(bw->pushed, FramePart::Close);
    std::vector<uint32_t> down = BoxPixels(bw);
    EXPECT_NE(down, up);
    Play(MoveTo(On::Caption));
    EXPECT_EQ(bw->pushed, FramePart::None);
    EXPECT_EQ(BoxPixels(bw), up);
    Play(MoveTo(On::CloseBox));
    EXPECT_EQ(BoxPixels(bw), down);
    Play(ReleaseOn(On::Caption));
    EXPECT_EQ(bw->pushed, FramePart::None);
    EXPECT_EQ(BoxPixels(bw), up);
    EXPECT_EQ(heard, "");
}

// A button that cannot act is drawn disabled as soon as that is known: close
// on a box without a way to cancel, minimize where the compositor's
// capabilities leave it out. The other buttons keep their look.
TEST_F(WaylandFrameTest, AButtonThatCannotActDrawsDisabled)
{
    struct {
        FrameStep step;
        On disabled, kept;
    } cases[] = {{NotClosable, On::CloseBox, On::MinimizeBox}, {OnlyMaximize, On::MinimizeBox, On::MaximizeBox}};
    for (const auto& c : cases) {
        std::vector<uint32_t> before = BoxPixels(bw, c.disabled), kept = BoxPixels(bw, c.kept);
        Play(c.step);
        Shown();
        EXPECT_NE(BoxPixels(bw, c.disabled), before);
        EXPECT_EQ(BoxPixels(bw, c.kept), kept);
    }
    FrameState state = WaylandFrameState(bw);
    EXPECT_TRUE(state.closeDisabled);
    EXPECT_TRUE(state.minimizeDisabled);
    EXPECT_FALSE(state.maximizeDisabled);
}

// Maximized, as Windows places the window: the side and bottom frame lie
// beyond the surface, which has the configured size, with the caption
// along its top and the client area below; a restore left to us goes back
// to the size before.
TEST_F(WaylandFrameTest, MaximizedKeepsTheCaptionAtTheConfiguredSize)
{
    int width = bw->width, height = bw->height;
    Play(Maximized);
    ASSERT_TRUE(bw->maximized);
    EXPECT_TRUE(WaylandDrawsFrame(bw));
    EXPECT_EQ(WaylandSurfaceWidth(bw), 800);
    EXPECT_EQ(WaylandSurfaceHeight(bw), 600);
    EXPECT_EQ(WaylandClientLeft(bw), 0);
    EXPECT_EQ(WaylandClientTop(bw), bw->caption);
    EXPECT_EQ(bw->width, 800);
    EXPECT_EQ(bw->height, 600 - bw->caption);
    FrameLayout l = WaylandFrameLayout(bw);
    // The close box in the top right corner, as on a maximized window of Windows.
    EXPECT_EQ(l.close.right, 800 - 2);
    EXPECT_EQ(l.close.top, 2);
    EXPECT_TRUE(WaylandFrameState(bw).maximized);
    EXPECT_EQ(bw->frameImage.size(), 800u * 600u);
    Play(Restored);
    EXPECT_FALSE(bw->maximized);
    EXPECT_EQ(bw->width, width);
    EXPECT_EQ(bw->height, height);
    EXPECT_EQ(WaylandClientTop(bw), bw->frame + bw->caption);
}

// Full screen shows no frame at all.
TEST_F(WaylandFrameTest, FullScreenHasNoFrame)
{
    ASSERT_TRUE(StandInConfigure(bw, 800, 600, 1u << 1 | 1u << 3));
    StandInPump();
    EXPECT_FALSE(WaylandDrawsFrame(bw));
    EXPECT_EQ(bw->width, 800);
    EXPECT_EQ(bw->height, 600);
}

// A size from the compositor, where we draw the frame, then a scale that
// redraws the whole surface: the frame's image is drawn anew at the new
// surface size before the commit copies from it.
TEST_F(WaylandWindowTest, OurFrameFollowsAConfiguredSize)
{
    // The compositor has shown and let go of what came before.
    for (wl_callback* c : StandInTakeFrameCallbacks()) Send(c, &wl_callback_listener::done, 0u);
    for (wl_buffer* b : StandInTakeHeldBuffers()) Send(b, &wl_buffer_listener::release);
    ASSERT_TRUE(StandInConfigure(bw, 400, 300, 1u << 3));
    WaylandOutput* o = wl.outputs.front();
    Send(o->output, &wl_output_listener::scale, 2);
    Send(bw->surface, &wl_surface_listener::enter, o->output);
    EXPECT_EQ(bw->frameImage.size(), static_cast<size_t>(WaylandSurfaceWidth(bw)) * WaylandSurfaceHeight(bw));
    // The next test's window starts at scale 1.
    Send(bw->surface, &wl_surface_listener::leave, o->output);
    Send(o->output, &wl_output_listener::scale, 1);
}

// When the compositor takes over the decorations, our frame's image (as
// large as the surface) goes with the frame.
TEST_F(WaylandWindowTest, TheCompositorsDecorationsLeaveNoFrameImage)
{
    ASSERT_FALSE(bw->frameImage.empty());
    for (wl_callback* c : StandInTakeFrameCallbacks()) Send(c, &wl_callback_listener::done, 0u);
    for (wl_buffer* b : StandInTakeHeldBuffers()) Send(b, &wl_buffer_listener::release);
    Send(bw->decoration, &zxdg_toplevel_decoration_v1_listener::configure,
         static_cast<uint32_t>(ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE));
    ASSERT_TRUE(StandInConfigure(bw, 400, 300, 1u << 3));
    StandInPump();
    ASSERT_FALSE(WaylandDrawsFrame(bw));
    EXPECT_TRUE(bw->frameImage.empty());
}

}  // namespace
