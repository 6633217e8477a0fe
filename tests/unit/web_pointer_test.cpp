// The browser backend's pointer decoding, built natively: what the program
// hears of the page's mouse and touch events on its maximized main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/web_dom_events.h"
#include "backend/web_internal.h"
#include "layer_fixture.h"
#include "theme/frame_metrics.h"
#include "user/window.h"

// The page's size is the browser's; here it stays as the test set it.
void FollowPageSize() {}

namespace {

std::string heard;

LRESULT CALLBACK HearingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_LBUTTONDOWN) heard += "down ";
    if (m == WM_LBUTTONUP) heard += "up ";
    return DefWindowProcA(w, m, wp, lp);
}

struct Dom {
    enum Kind { MouseDown, MouseUp, TouchStart, TouchEnd } kind;
    bool onTitleBar;  // else in the client area
};

struct Case {
    const char* name;
    std::vector<Dom> events;
    const char* heard;
};

const Case Cases[] = {
    {"a click", {{Dom::MouseDown, false}, {Dom::MouseUp, false}}, "down up "},
    {"a press on the title bar is no one's, nor its release", {{Dom::MouseDown, true}, {Dom::MouseUp, false}}, ""},
    {"the mouse and a finger press the one left button",
     {{Dom::MouseDown, false}, {Dom::TouchStart, false}, {Dom::TouchEnd, false}, {Dom::MouseUp, false}},
     "down up "},
};

struct WebPointerTest : testing::TestWithParam<Case> {
    HWND hwnd = nullptr;
    WebWindow record{};

    void SetUp() override
    {
        UseHeadlessLayer();
        static bool registered;
        if (!registered) {
            WNDCLASSA c = {};
            c.lpfnWndProc = HearingProc;
            c.lpszClassName = "WebPointerTest";
            registered = RegisterClassA(&c) != 0;
        }
        hwnd = CreateWindowExA(0, "WebPointerTest", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL, NULL,
                               NULL, NULL);
        ASSERT_TRUE(hwnd);
        // As the backend has it: maximized on a page of 400 x 300.
        FrameMetrics m = FrameMetricsOf(WS_OVERLAPPEDWINDOW);
        record.window = WindowFromHandle(hwnd);
        record.hwnd = hwnd;
        record.frame = m.frame;
        record.caption = m.caption;
        record.visible = record.maximized = record.active = true;
        web.width = 400;
        web.height = 300;
        record.client = MaximizedClientRect(web.width, web.height, m.caption);
        UserClientMoved(record.window, record.client.left, record.client.top, record.client.right - record.client.left,
                        record.client.bottom - record.client.top);
        web.windows = {&record};
        DrainMessages();
        heard.clear();
    }

    void TearDown() override
    {
        web.windows.clear();
        web.grab = web.closePress = nullptr;
        DestroyWindow(hwnd);
        DrainMessages();
    }

    void Play(const Dom& d)
    {
        long x = record.client.left + 20, y = d.onTitleBar ? record.client.top - record.caption / 2 : record.client.top + 20;
        if (d.kind == Dom::MouseDown || d.kind == Dom::MouseUp) {
            EmscriptenMouseEvent e = {};
            e.targetX = x;
            e.targetY = y;
            WebQueueMouse(d.kind == Dom::MouseDown ? EMSCRIPTEN_EVENT_MOUSEDOWN : EMSCRIPTEN_EVENT_MOUSEUP, e);
        } else {
            EmscriptenTouchEvent e = {};
            e.numTouches = 1;
            e.touches[0].identifier = 7;
            e.touches[0].isChanged = true;
            e.touches[0].targetX = x;
            e.touches[0].targetY = y;
            WebQueueTouch(d.kind == Dom::TouchStart ? EMSCRIPTEN_EVENT_TOUCHSTART : EMSCRIPTEN_EVENT_TOUCHEND, e);
        }
        DeliverEvents();
        DrainMessages();
    }
};

TEST_P(WebPointerTest, TheLeftButtonGoesDownAndUpOnce)
{
    for (const Dom& d : GetParam().events) Play(d);
    EXPECT_EQ(heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebPointerTest, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
