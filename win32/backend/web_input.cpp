// The browser backend's input: the page's mouse, touch, key and resize
// events are queued by html5.h callbacks and handed to USER when the program
// polls or waits. The wait returns to the browser (Asyncify) until a
// callback wakes it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <windows.h>

#include <cstring>
#include <unistd.h>

#include "backend/web_internal.h"

namespace {

const char* const Canvas = "#canvas";

// Module.waiting tells the page (and its tests) that the program has taken
// all input and drawn what it makes of it.
EM_ASYNC_JS(void, JsWaitForWake, (), {
    Module.waiting = true;
    await new Promise(resolve => { Module.wakeProgram = resolve; });
});

EM_JS(void, JsWake, (), {
    const wake = Module.wakeProgram;
    Module.wakeProgram = null;
    Module.waiting = false;
    if (wake) wake();
});

void Queue(const WebEvent& e)
{
    web.events.push_back(e);
    JsWake();
}

void QueuePointer(WebEvent::Kind kind, long x, long y)
{
    Queue(WebEvent{kind, static_cast<int>(x), static_cast<int>(y), 0, 0, false, false, false});
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;  // the left button only
    WebEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebEvent::Press
                          : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebEvent::Release
                                                             : WebEvent::Move;
    QueuePointer(kind, e->targetX, e->targetY);
    return EM_TRUE;
}

// One finger is the mouse: a tap is a click, a touch that moves a press,
// moves and a release. Taking the event keeps the browser from making mouse
// events of it too.
long touchId = -1;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touchId < 0) {
            touchId = t.identifier;
            QueuePointer(WebEvent::Move, t.targetX, t.targetY);
            QueuePointer(WebEvent::Press, t.targetX, t.targetY);
        } else if (t.identifier == touchId && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            QueuePointer(WebEvent::Move, t.targetX, t.targetY);
        } else if (t.identifier == touchId) {
            touchId = -1;
            QueuePointer(WebEvent::Release, t.targetX, t.targetY);
        }
    }
    return EM_TRUE;
}

// The character a key types: one code point, or the control characters that
// Windows gives for these keys.
unsigned CharacterOf(const EmscriptenKeyboardEvent* e)
{
    const unsigned char* k = reinterpret_cast<const unsigned char*>(e->key);
    if (k[0] && !k[1]) return k[0];
    if ((k[0] & 0xE0) == 0xC0 && k[1] && !k[2]) return ((k[0] & 0x1F) << 6) | (k[1] & 0x3F);
    if (!strcmp(e->key, "Enter")) return '\r';
    if (!strcmp(e->key, "Tab")) return '\t';
    if (!strcmp(e->key, "Escape")) return 0x1B;
    if (!strcmp(e->key, "Backspace")) return 0x08;
    return 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    // The browser's own shortcuts stay the browser's.
    if (e->ctrlKey || e->metaKey || e->keyCode == 0) return EM_FALSE;
    // The page's keyCode is the Windows virtual key.
    unsigned vk = static_cast<unsigned>(e->keyCode);
    Queue(WebEvent{WebEvent::Key, 0, 0, vk, CharacterOf(e), type == EMSCRIPTEN_EVENT_KEYDOWN, e->altKey != 0,
                   e->shiftKey != 0});
    // Function keys (F1 to F12) keep their browser meaning as well: F5 reloads.
    return vk < 0x70 || vk > 0x7B;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
{
    Queue(WebEvent{WebEvent::PageResized, 0, 0, 0, 0, false, false, false});
    return EM_FALSE;
}

// The canvas's pixels went away (a lost context, restored): every window is
// shown again from what it presented last.
void ShowAgain()
{
    for (WebWindow* ww : web.windows)
        if (ww->visible && ww->fbWidth > 0 && ww->fbHeight > 0)
            UserExposed(ww->window, RECT{0, 0, ww->fbWidth, ww->fbHeight});
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Pointer(const WebEvent& e)
{
    WebWindow* target = web.grab ? web.grab : WindowAt(e.x, e.y);
    if (e.kind == WebEvent::Press && target && Inside(CloseBoxOfWindow(target), e.x, e.y)) {
        web.closePress = target;
        return;
    }
    if (e.kind == WebEvent::Release && web.closePress) {
        // Asked for where it is let go, as Windows' close button does.
        WebWindow* pressed = web.closePress;
        web.closePress = nullptr;
        if (Inside(CloseBoxOfWindow(pressed), e.x, e.y)) UserCloseRequested(pressed->window);
        return;
    }
    if (!target || web.closePress) return;
    int x = e.x - target->client.left, y = e.y - target->client.top;
    // The frame and title bar take no clicks: the page moves no windows.
    if (e.kind == WebEvent::Press && !Inside(RECT{0, 0, target->client.right - target->client.left,
                                                   target->client.bottom - target->client.top}, x, y))
        return;
    UserMouseMove(target->window, x, y);
    if (e.kind == WebEvent::Move) return;
    web.grab = e.kind == WebEvent::Press ? target : nullptr;
    UserMouseButton(target->window, x, y, MouseButton::Left, e.kind == WebEvent::Press);
}

}  // namespace

void ConnectInput()
{
    emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(Canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(Canvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(Canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(Canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(Canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(Canvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnResize);
}

void DisconnectInput() { emscripten_html5_remove_all_event_listeners(); }

void DeliverEvents()
{
    while (!web.events.empty()) {
        WebEvent e = web.events.front();
        web.events.pop_front();
        switch (e.kind) {
        case WebEvent::Key: UserKey(nullptr, e.vk, e.ch, e.down, e.alt, e.shift); break;
        case WebEvent::PageResized: FollowPageSize(); break;
        case WebEvent::CanvasLost: ShowAgain(); break;
        default: Pointer(e); break;
        }
    }
}

void WaitForInput() { JsWaitForWake(); }

// For the page: its canvas lost its pixels (and the benchmark's full upload).
extern "C" EMSCRIPTEN_KEEPALIVE void busolka_canvas_lost()
{
    Queue(WebEvent{WebEvent::CanvasLost, 0, 0, 0, 0, false, false, false});
}

// For the page: the top of the program's memory, in KB: static data, stack
// and what the heap ever took, which it keeps.
extern "C" EMSCRIPTEN_KEEPALIVE int busolka_memory_kb()
{
    return static_cast<int>(reinterpret_cast<uintptr_t>(sbrk(0)) / 1024);
}
