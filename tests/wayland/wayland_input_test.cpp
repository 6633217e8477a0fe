// The wayland backend's pointer and configure handling, with the compositor
// played in-process on the stand-in transport: what the program hears of
// presses where the compositor sends no release, or where a press is our
// frame's, and the frame's image after a configured size.
#include <gtest/gtest.h>
#include <windows.h>

#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "stand_in_compositor.h"
#include "user/surface.h"

namespace {

std::string heard;  // the button messages the window got, in order

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_LBUTTONDOWN: heard += "Ldown "; break;
    case WM_LBUTTONUP: heard += "Lup "; break;
    case WM_RBUTTONDOWN: heard += "Rdown "; break;
    case WM_RBUTTONUP: heard += "Rup "; break;
    case WM_CLOSE: return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

void Pump()
{
    MSG m;
    for (int n = 0; n < 1000 && PeekMessageA(&m, NULL, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // As GetMessageA does once nothing is left to do.
    PresentAllWindows();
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
        Pump();
        ASSERT_TRUE(WaylandDrawsFrame(bw));
        heard.clear();
    }

    void TearDown() override
    {
        DestroyWindow(main);
        Pump();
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
        Pump();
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
    Pump();
    ASSERT_FALSE(WaylandDrawsFrame(bw));
    EXPECT_TRUE(bw->frameImage.empty());
}

}  // namespace
