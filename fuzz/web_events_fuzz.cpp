// The browser backend's input decoding, built natively and played by the
// fuzzer: each input is a page size, maybe a box, then a list of DOM events
// built from its bytes as a browser sends them (mouse buttons down and up
// in turn, moves off the canvas only while one is down, touches that start,
// move and end, keys with their key strings, page resizes), handed to the
// decoding as the html5.h callbacks hand them, then delivered to USER as
// the program's poll delivers them. USER runs on the headless backend, and
// the page's windows are those the browser backend would have made: the
// main window maximized on the page, a box it owns in the middle. Checked
// besides crashes and sanitizer reports: what USER hears (reported_input.h).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "backend/web_dom_events.h"
#include "backend/composed_desktop.h"
#include "backend/web_internal.h"
#include "byte_reader.h"
#include "event_target.h"
#include "reported_input.h"
#include "user/window.h"

namespace {

const DWORD MainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE, BoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

HWND mainWindow, boxWindow;
int pageWidth, pageHeight;  // what the page's next resize reports

DesktopWindow* DesktopOf(HWND hwnd) { return static_cast<DesktopWindow*>(WindowFromHandle(hwnd)->backendWindow); }

int PageSide(ByteReader& in) { return 120 + in.U16() % 1200; }

// A point on the canvas, or anywhere a drag takes the pointer.
long Coordinate(ByteReader& in, int extent, bool onCanvas)
{
    int v = static_cast<int16_t>(in.U16());
    // Both arms long: an unsigned one would make a point left of the canvas 2^32 - 10.
    return onCanvas ? static_cast<long>(static_cast<unsigned>(v) % extent) : v % (extent + 200) - 100;
}

// What the browser holds: mouse buttons down, the touches on the canvas.
std::set<unsigned short> buttons;
std::map<long, std::pair<long, long>> touches;

// Keys, with the key string the browser gives them.
struct Key {
    unsigned long keyCode;
    const char* key;
};
const Key Keys[] = {{32, " "},     {13, "Enter"},  {9, "Tab"},   {27, "Escape"},   {89, "y"},  {78, "n"},
                    {37, "ArrowLeft"}, {39, "ArrowRight"}, {115, "F4"}, {116, "F5"}, {18, "Alt"},
                    {16, "Shift"}, {8, "Backspace"}, {49, "1"},   {222, "\xc3\xa9"}, {69, "\xe2\x82\xac"}};

void Touch(int type, ByteReader& in)
{
    EmscriptenTouchEvent e = {};
    long id = in.Byte() % 4;
    bool known = touches.count(id);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART ? known : !known) return;
    if (type != EMSCRIPTEN_EVENT_TOUCHEND && type != EMSCRIPTEN_EVENT_TOUCHCANCEL)
        touches[id] = {Coordinate(in, desktop.width, type == EMSCRIPTEN_EVENT_TOUCHSTART),
                       Coordinate(in, desktop.height, type == EMSCRIPTEN_EVENT_TOUCHSTART)};
    // The event lists every touch on the canvas, the changed one marked.
    for (auto& [other, at] : touches) {
        EmscriptenTouchPoint& t = e.touches[e.numTouches++];
        t.identifier = other;
        t.isChanged = other == id;
        t.targetX = at.first;
        t.targetY = at.second;
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
        EmscriptenTouchPoint& t = e.touches[e.numTouches++];
        t.identifier = id;
        t.isChanged = true;
        t.targetX = touches[id].first;
        t.targetY = touches[id].second;
        touches.erase(id);
    }
    WebQueueTouch(type, e);
}

void Event(ByteReader& in)
{
    switch (in.Byte() % 9) {
    case 0: {  // the mouse moves: off the canvas only while a button is down
        EmscriptenMouseEvent e = {};
        e.targetX = Coordinate(in, desktop.width, buttons.empty());
        e.targetY = Coordinate(in, desktop.height, buttons.empty());
        WebQueueMouse(EMSCRIPTEN_EVENT_MOUSEMOVE, e);
        break;
    }
    case 1: {  // a button goes down, or up if it is down
        EmscriptenMouseEvent e = {};
        e.button = in.Byte() % 3;
        bool down = !buttons.count(e.button);
        e.targetX = Coordinate(in, desktop.width, down && buttons.empty());
        e.targetY = Coordinate(in, desktop.height, down && buttons.empty());
        if (down)
            buttons.insert(e.button);
        else
            buttons.erase(e.button);
        WebQueueMouse(down ? EMSCRIPTEN_EVENT_MOUSEDOWN : EMSCRIPTEN_EVENT_MOUSEUP, e);
        break;
    }
    case 2: Touch(EMSCRIPTEN_EVENT_TOUCHSTART, in); break;
    case 3: Touch(EMSCRIPTEN_EVENT_TOUCHMOVE, in); break;
    case 4: Touch(EMSCRIPTEN_EVENT_TOUCHEND, in); break;
    case 5: Touch(EMSCRIPTEN_EVENT_TOUCHCANCEL, in); break;
    case 6: {  // a key, with modifiers: Ctrl, Meta, Alt, Shift
        EmscriptenKeyboardEvent e = {};
        uint8_t which = in.Byte(), mods = in.Byte();
        if (which < 240) {
            const Key& k = Keys[which % 16];
            e.keyCode = k.keyCode;
            strncpy(e.key, k.key, sizeof e.key - 1);
        } else {
            // Any code, and any key string the browser could give (it ends within the field).
            e.keyCode = in.Byte();
            for (size_t i = 0, n = in.Byte() % sizeof e.key; i < n; ++i) e.key[i] = static_cast<char>(in.Byte() | 1);
        }
        e.ctrlKey = mods & 1;
        e.metaKey = mods >> 1 & 1;
        e.altKey = mods >> 2 & 1;
        e.shiftKey = mods >> 3 & 1;
        WebQueueKey(mods & 0x10 ? EMSCRIPTEN_EVENT_KEYUP : EMSCRIPTEN_EVENT_KEYDOWN, e);
        break;
    }
    case 7:  // the page resized; the size is read when the event is delivered
        pageWidth = PageSide(in);
        pageHeight = PageSide(in);
        WebQueuePageResized();
        break;
    case 8:  // the program polls
        DeliverEvents();
        PumpMessages();
        break;
    }
}

}  // namespace

// The page's size comes from the browser: here, from the input. The main
// window follows it, as the backend maximizes it again.
void FollowPageSize()
{
    DesktopResize(pageWidth, pageHeight);
    DesktopReport();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartOnHeadless();
    RegisterTargetClass("WebEventsFuzz");
    mainWindow = CreateWindowExA(0, "WebEventsFuzz", "x", MainStyle, 0, 0, 216, 139, NULL, NULL, NULL, NULL);
    boxWindow = CreateWindowExA(0, "WebEventsFuzz", "box", BoxStyle, 40, 30, 150, 90, mainWindow, NULL, NULL, NULL);
    if (!mainWindow || !boxWindow) abort();
    CreateWindowExA(0, "Button", "Yes", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 60, 22, boxWindow, (HMENU)6, NULL,
                    NULL);
    // The page keeps its main window maximized.
    DesktopPin(DesktopOf(mainWindow), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in{data, size, 0};
    pageWidth = PageSide(in);
    pageHeight = PageSide(in);
    FollowPageSize();
    reportableWindows[0] = WindowFromHandle(mainWindow);
    reportableWindows[1] = nullptr;
    bool box = in.Byte() & 1;
    // As MessageBoxA shows one: in the middle of its owner, which it disables.
    if (box) {
        int w = 150, h = 90;
        RECT r = {(desktop.width - w) / 2, (desktop.height - h) / 2, (desktop.width + w) / 2, (desktop.height + h) / 2};
        AdjustWindowRectEx(&r, BoxStyle, FALSE, 0);
        MoveWindow(boxWindow, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        reportableWindows[1] = WindowFromHandle(boxWindow);
        ShowWindow(boxWindow, SW_SHOW);
    }
    EnableWindow(mainWindow, !box);
    DesktopReport();
    PumpMessages();
    while (!in.Empty()) Event(in);
    // The browser lets go: buttons up and touches ended where they were.
    for (unsigned short b : std::set<unsigned short>(buttons)) {
        EmscriptenMouseEvent e = {};
        e.button = b;
        WebQueueMouse(EMSCRIPTEN_EVENT_MOUSEUP, e);
    }
    buttons.clear();
    while (!touches.empty()) {
        uint8_t id[] = {static_cast<uint8_t>(touches.begin()->first)};
        ByteReader end{id, 1, 0};
        Touch(EMSCRIPTEN_EVENT_TOUCHEND, end);
    }
    DeliverEvents();
    PumpMessages();
    CheckButtonsUp();
    if (box) ShowWindow(boxWindow, SW_HIDE);
    DesktopReport();
    return 0;
}
