// Which X focus events the x11 backend reports as activation, played
// without a server: a window that loses activation lets go of the mouse, as
// on Windows; a grab or a crossing of the pointer changes nothing.
#include <gtest/gtest.h>

#include "backend/backend.h"
#include "layer_fixture.h"
#include "user/window.h"
#include "x11_focus_events.h"

namespace {

struct Case {
    const char* name;
    Focus focus;
    FocusMode mode;
    FocusDetail detail;
    bool activeBefore, activeAfter;
};

using enum Focus;
using enum FocusMode;
using enum FocusDetail;

const Case Cases[] = {
    {"chosen by the window manager", In, Normal, Nonlinear, false, true},
    {"given back by a frame or the root", In, Normal, Ancestor, false, true},
    {"chosen while a client grabs the keyboard", In, WhileGrabbed, Nonlinear, false, true},
    {"another window chosen", Out, Normal, Nonlinear, true, false},
    {"the focus given to the frame or the root", Out, Normal, Ancestor, true, false},
    {"another window chosen during a grab", Out, WhileGrabbed, Nonlinear, true, false},
    {"a hot key grabs the keyboard", Out, Grab, Nonlinear, true, true},
    {"the grab ends, choosing nothing", In, Ungrab, Nonlinear, false, false},
    {"the pointer comes in under pointer root focus", In, Normal, Pointer, false, false},
    {"the pointer leaves under pointer root focus", Out, Normal, Pointer, true, true},
    {"the focus goes into a window inside", Out, Normal, Inferior, true, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct X11FocusTest : testing::TestWithParam<Case> {
    HWND top = nullptr, child = nullptr;
    Window* window = nullptr;

    void SetUp() override
    {
        UseHeadlessLayer();
        static bool registered;
        if (!registered) {
            WNDCLASSA c = {};
            c.lpfnWndProc = DefWindowProcA;
            c.lpszClassName = "X11FocusTest";
            registered = RegisterClassA(&c) != 0;
        }
        top = CreateWindowExA(0, "X11FocusTest", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL, NULL,
                              NULL, NULL);
        ASSERT_TRUE(top);
        child = CreateWindowExA(0, "X11FocusTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, NULL, NULL, NULL);
        ASSERT_TRUE(child);
        window = WindowFromHandle(top);
        AttachX11Window(window);
        DrainMessages();
    }

    void TearDown() override
    {
        DetachX11Windows();
        ReleaseCapture();
        DestroyWindow(top);
        DrainMessages();
    }
};

TEST_P(X11FocusTest, ActivationFollowsAChoiceOfWindowOnly)
{
    const Case& c = GetParam();
    UserActivated(window, c.activeBefore);
    // A button held down in the window has the mouse.
    SetCapture(child);
    PlayFocusEvent(c.focus, c.mode, c.detail);
    DrainMessages();
    EXPECT_EQ(window->active, c.activeAfter);
    bool deactivated = c.activeBefore && !c.activeAfter;
    EXPECT_EQ(GetCapture(), deactivated ? nullptr : child);
}

INSTANTIATE_TEST_SUITE_P(Cases, X11FocusTest, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
