// The browser backend's pointer decoding, built natively: what the program
// hears of the page's mouse and touch events on its maximized main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/composed_desktop.h"
#include "backend/web_dom_events.h"
#include "backend/web_internal.h"
#include "layer_fixture.h"
#include "user/window.h"

// The page's size is the browser's; here it stays as the test set it.
void FollowPageSize() {}

namespace {

std::string heard;

LRESULT CALLBACK HearingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_LBUTTONDOWN) heard += "down ";
    if (m == WM_LBUTTONUP) heard += "up ";
    if (m == WM_RBUTTONDOWN) heard += "rdown ";
    if (m == WM_RBUTTONUP) heard += "rup ";
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) {
        heard += "close ";
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

struct Dom {
    enum Kind { MouseDown, MouseUp, MouseMove, TouchStart, TouchEnd } kind;
    enum At { Client, TitleBar, CloseBox, Maximize } at;
};

struct Case {
    const char* name;
    std::vector<Dom> events;
    const char* heard;
};

const Case Cases[] = {
    {"a click", {{Dom::MouseDown, Dom::Client}, {Dom::MouseUp, Dom::Client}}, "down up "},
    {"a press on the title bar is no one's, nor its release",
     {{Dom::MouseDown, Dom::TitleBar}, {Dom::MouseUp, Dom::Client}}, ""},
    {"the mouse and a finger press the one left button",
     {{Dom::MouseDown, Dom::Client}, {Dom::TouchStart, Dom::Client}, {Dom::TouchEnd, Dom::Client}, {Dom::MouseUp, Dom::Client}},
     "down up "},
    {"the close box asks to close where it is let go", {{Dom::MouseDown, Dom::CloseBox}, {Dom::MouseUp, Dom::CloseBox}}, "close "},
    {"a tap on the close box closes too", {{Dom::TouchStart, Dom::CloseBox}, {Dom::TouchEnd, Dom::CloseBox}}, "close "},
    {"let go off the close box, it does nothing",
     {{Dom::MouseDown, Dom::CloseBox}, {Dom::MouseMove, Dom::Client}, {Dom::MouseUp, Dom::Client}}, ""},
    {"a press that began in the client area closes nothing",
     {{Dom::MouseDown, Dom::Client}, {Dom::MouseUp, Dom::CloseBox}}, "down up "},
};

struct WebPointerTest : testing::TestWithParam<Case> {
    HWND hwnd = nullptr;
    DesktopWindow* record = nullptr;

    void SetUp() override
    {
        UseHeadlessLayer();
        // As the page has it: maximized on a page of 400 x 300.
        DesktopResize(400, 300);
        const char* cls = TestWindowClass("WebPointerTest", HearingProc);
        hwnd = CreateWindowExA(0, cls, "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(hwnd);
        record = static_cast<DesktopWindow*>(WindowFromHandle(hwnd)->backendWindow);
        ASSERT_TRUE(record);
        DesktopPin(record, true);
        DesktopReport();
        DrainMessages();
        heard.clear();
    }

    void TearDown() override
    {
        DestroyWindow(hwnd);
        DrainMessages();
    }

    POINT PointOf(Dom::At at) const
    {
        FrameLayout l = DesktopLayoutOf(record);
        switch (at) {
        case Dom::Client: return POINT{record->client.left + 20, record->client.top + 20};
        case Dom::TitleBar: return POINT{(l.title.left + l.title.right) / 2, (l.bar.top + l.bar.bottom) / 2};
        case Dom::CloseBox: return POINT{(l.close.left + l.close.right) / 2, (l.close.top + l.close.bottom) / 2};
        case Dom::Maximize: return POINT{(l.maximize.left + l.maximize.right) / 2, (l.maximize.top + l.maximize.bottom) / 2};
        }
        return POINT{};
    }

    void Play(const Dom& d)
    {
        POINT p = PointOf(d.at);
        if (d.kind == Dom::MouseDown || d.kind == Dom::MouseUp || d.kind == Dom::MouseMove) {
            EmscriptenMouseEvent e = {};
            e.targetX = p.x;
            e.targetY = p.y;
            WebQueueMouse(d.kind == Dom::MouseDown ? EMSCRIPTEN_EVENT_MOUSEDOWN
                          : d.kind == Dom::MouseUp ? EMSCRIPTEN_EVENT_MOUSEUP
                                                   : EMSCRIPTEN_EVENT_MOUSEMOVE,
                          e);
        } else {
            EmscriptenTouchEvent e = {};
            e.numTouches = 1;
            e.touches[0].identifier = 7;
            e.touches[0].isChanged = true;
            e.touches[0].targetX = p.x;
            e.touches[0].targetY = p.y;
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

// The page keeps its main window maximized: its restore button draws
// disabled and does nothing, and a double click on the caption neither.
TEST_F(WebPointerTest, ThePagesMainWindowStaysMaximized)
{
    RECT before = record->client;
    ASSERT_TRUE(record->maximized);
    EXPECT_TRUE(DesktopFrameStateOf(record).maximizeDisabled);
    for (Dom::At at : {Dom::Maximize, Dom::TitleBar, Dom::TitleBar}) {
        Play({Dom::MouseDown, at});
        Play({Dom::MouseUp, at});
    }
    EXPECT_TRUE(record->maximized);
    EXPECT_EQ(record->client.top, before.top);
    EXPECT_EQ(record->client.bottom, before.bottom);
    EXPECT_EQ(heard, "");
}

// Fingers as Windows promotes them: the mouse hears of the first only once it
// is known what it does, a finger held still is a right click when it lifts,
// and a second finger before the first moved makes it no one's.
TEST_F(WebPointerTest, OnlyTheFirstFingerIsTheMouse)
{
    struct Finger {
        int type;
        std::vector<long> ids;  // on the page; the last changed
        long dx;                // from the client point, in pixels
        double ms;
    };
    const struct {
        const char* name;
        std::vector<Finger> events;
        const char* heard;
    } rows[] = {
        {"a tap", {{EMSCRIPTEN_EVENT_TOUCHSTART, {1}, 0, 0}, {EMSCRIPTEN_EVENT_TOUCHEND, {1}, 0, 100}}, "down up "},
        {"held still", {{EMSCRIPTEN_EVENT_TOUCHSTART, {1}, 0, 0}, {EMSCRIPTEN_EVENT_TOUCHEND, {1}, 0, 1500}}, "rdown rup "},
        {"held, then moved",
         {{EMSCRIPTEN_EVENT_TOUCHSTART, {1}, 0, 0}, {EMSCRIPTEN_EVENT_TOUCHMOVE, {1}, 30, 1500},
          {EMSCRIPTEN_EVENT_TOUCHEND, {1}, 30, 1600}},
         "down up "},
        {"a pinch",
         {{EMSCRIPTEN_EVENT_TOUCHSTART, {1}, 0, 0}, {EMSCRIPTEN_EVENT_TOUCHSTART, {1, 2}, 0, 10},
          {EMSCRIPTEN_EVENT_TOUCHMOVE, {2, 1}, 30, 20}, {EMSCRIPTEN_EVENT_TOUCHEND, {2, 1}, 30, 30},
          {EMSCRIPTEN_EVENT_TOUCHEND, {2}, 30, 40}},
         ""},
        {"a second finger while the first drags",
         {{EMSCRIPTEN_EVENT_TOUCHSTART, {1}, 0, 0}, {EMSCRIPTEN_EVENT_TOUCHMOVE, {1}, 30, 10},
          {EMSCRIPTEN_EVENT_TOUCHSTART, {1, 2}, 30, 20}, {EMSCRIPTEN_EVENT_TOUCHEND, {1, 2}, 30, 30},
          {EMSCRIPTEN_EVENT_TOUCHSTART, {1, 3}, 30, 40}, {EMSCRIPTEN_EVENT_TOUCHEND, {3, 1}, 30, 50}},
         "down up "},
    };
    POINT p = PointOf(Dom::Client);
    for (const auto& row : rows) {
        heard.clear();
        for (const Finger& f : row.events) {
            EmscriptenTouchEvent e = {};
            e.timestamp = f.ms;
            e.numTouches = static_cast<int>(f.ids.size());
            for (int i = 0; i < e.numTouches; ++i) {
                e.touches[i].identifier = f.ids[i];
                e.touches[i].isChanged = i == e.numTouches - 1;
                e.touches[i].targetX = p.x + f.dx;
                e.touches[i].targetY = p.y;
            }
            WebQueueTouch(f.type, e);
            DeliverEvents();
            DrainMessages();
        }
        EXPECT_EQ(heard, row.heard) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WebPointerTest, testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace
