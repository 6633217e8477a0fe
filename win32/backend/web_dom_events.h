// The page's DOM events as html5.h passes them to the callbacks. The
// browser build takes html5.h itself; the native build of the input's
// decoding (its fuzz target) declares the few fields the decoding reads,
// named and typed as html5.h has them, and the event types' values.
#pragma once
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#else
#define EM_BOOL int
#define EM_TRUE 1
#define EM_FALSE 0
#define EM_UTF8 char

#define EMSCRIPTEN_EVENT_KEYDOWN 2
#define EMSCRIPTEN_EVENT_KEYUP 3
#define EMSCRIPTEN_EVENT_MOUSEDOWN 5
#define EMSCRIPTEN_EVENT_MOUSEUP 6
#define EMSCRIPTEN_EVENT_MOUSEMOVE 8
#define EMSCRIPTEN_EVENT_TOUCHSTART 22
#define EMSCRIPTEN_EVENT_TOUCHEND 23
#define EMSCRIPTEN_EVENT_TOUCHMOVE 24
#define EMSCRIPTEN_EVENT_TOUCHCANCEL 25

struct EmscriptenMouseEvent {
    double timestamp;
    unsigned short button;
    long targetX, targetY;
};

struct EmscriptenTouchPoint {
    long identifier;
    EM_BOOL isChanged;
    long targetX, targetY;
};

struct EmscriptenTouchEvent {
    double timestamp;
    int numTouches;
    EmscriptenTouchPoint touches[32];
};

struct EmscriptenKeyboardEvent {
    EM_BOOL ctrlKey, shiftKey, altKey, metaKey;
    unsigned long keyCode;
    EM_UTF8 key[32];
};
#endif
