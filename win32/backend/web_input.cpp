// The browser backend's input: html5.h callbacks hand the page's mouse,
// touch, key and resize events to the decoding (web_events.cpp), which
// queues them; the program's wait returns to the browser (Asyncify) until a
// callback has queued something.
#include <emscripten.h>

#include <cstdint>
#include <unistd.h>

#include "backend/web_dom_events.h"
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

// Wakes the program if the decoding queued anything; `taken` keeps the
// page from acting on the event too.
EM_BOOL Woken(size_t before, bool taken)
{
    if (web.events.size() != before) JsWake();
    return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    size_t before = web.events.size();
    return Woken(before, WebQueueMouse(type, *e));
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    size_t before = web.events.size();
    return Woken(before, WebQueueTouch(type, *e));
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    size_t before = web.events.size();
    return Woken(before, WebQueueKey(type, *e));
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
{
    size_t before = web.events.size();
    WebQueuePageResized();
    return Woken(before, false);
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

void WaitForInput() { JsWaitForWake(); }

// For the page: its canvas lost its pixels (and the benchmark's full upload).
extern "C" EMSCRIPTEN_KEEPALIVE void busolka_canvas_lost()
{
    size_t before = web.events.size();
    WebQueueCanvasLost();
    Woken(before, false);
}

// For the page: the canvas's device pixels or the pixel ratio changed.
extern "C" EMSCRIPTEN_KEEPALIVE void busolka_page_resized()
{
    size_t before = web.events.size();
    WebQueuePageResized();
    Woken(before, false);
}

// For the page: assistive technology activated the element of a control,
// or of a caption button (`part`, an AccessiblePart).
extern "C" EMSCRIPTEN_KEEPALIVE void busolka_press(unsigned hwnd, int part)
{
    size_t before = web.events.size();
    WebQueueAction(reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd)), static_cast<AccessiblePart>(part));
    Woken(before, false);
}

// For the page: the top of the program's memory, in KB: static data, stack
// and what the heap ever took, which it keeps.
extern "C" EMSCRIPTEN_KEEPALIVE int busolka_memory_kb()
{
    return static_cast<int>(reinterpret_cast<uintptr_t>(sbrk(0)) / 1024);
}
