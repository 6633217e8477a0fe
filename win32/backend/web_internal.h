// The browser backend's state, shared by its display and input halves. The
// page's canvas is the screen: the composed desktop (composed_desktop.h) is
// its window manager and compositor, as it is the headless screen's.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/composed_desktop.h"

// Input as it came from the page, in logical screen pixels; delivered to
// USER when the program next polls or waits, never from inside a callback.
struct WebEvent {
    enum Kind { Move, Press, Release, RightClick, Key, PageResized, CanvasLost, Action } kind;
    int x, y;
    uint32_t timeMs;  // the event's time stamp, for double clicks
    unsigned vk, ch;
    bool down, alt, shift;
    HWND target = nullptr;  // the window whose default action assistive technology ran
    AccessiblePart part = AccessiblePart::Whole;  // of it: the control itself, or a caption button of its frame
};

// The finger that is the mouse, as Windows promotes touch for a program that
// does not take touch itself: it is not known what the first finger does
// (tap, drag, hold, or the start of a gesture) until it moves, lifts or
// another finger lands, so nothing goes to the mouse before.
struct WebTouch {
    enum Phase { None, Undecided, Dragging, Gesture } phase = None;
    long id = -1;
    long x = 0, y = 0;  // where it landed, in page pixels
    double downMs = 0;
};

struct WebState {
    int scale;          // canvas pixels per logical pixel
    double ratio;       // the page's devicePixelRatio: canvas pixels per CSS pixel
    int deviceWidth, deviceHeight;  // the canvas's pixels, exactly those it covers
    std::vector<uint32_t> canvasPixels;  // RGBA, for one upload
    std::deque<WebEvent> events;
    WebTouch touch;
};

extern WebState web;

// The canvas's device pixels and the page's pixel ratio, and the logical
// screen and the whole scale that they give.
struct PageSize {
    int deviceWidth, deviceHeight;
    double ratio;
    int width, height, scale;
};
PageSize ReadPageSize();
// Follows a change of the page's size or pixel ratio.
void FollowPageSize();
// Draws what changed onto the canvas; called before the program waits.
void FlushScreen();
// Mirrors the accessible tree in the page where it changed (web_accessibility.cpp).
void PublishAccessibleTree();

// The page's events (web_dom_events.h) decoded and queued; each says
// whether it took the event, which keeps the page from acting on it too.
struct EmscriptenMouseEvent;
struct EmscriptenTouchEvent;
struct EmscriptenKeyboardEvent;
bool WebQueueMouse(int type, const EmscriptenMouseEvent& e);
bool WebQueueTouch(int type, const EmscriptenTouchEvent& e);
bool WebQueueKey(int type, const EmscriptenKeyboardEvent& e);
void WebQueuePageResized();
void WebQueueCanvasLost();
void WebQueueAction(HWND target, AccessiblePart part);

void ConnectInput();
void DisconnectInput();
// Hands what was queued to USER.
void DeliverEvents();
// Returns to the browser until the page has input for the program.
void WaitForInput();
