// The browser backend's state, shared by its display and input halves. The
// page's canvas is the screen: the backend is its own window manager and
// compositor, and draws each window with a Windows-style frame around the
// layer's pixels (see composed_screen.h), as the headless screen does.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/composed_screen.h"

struct WebWindow : BackendWindow {
    Window* window;  // USER's token
    HWND hwnd;
    std::string titleUtf8;
    RECT client;  // on the screen, in logical pixels
    int frame, caption;
    FrameLook look;
    bool dialog;
    bool visible, maximized, active;
    bool maximizePending;  // shown: the page maximizes it when it next reports
    std::vector<uint32_t> pixels;  // the framebuffer USER draws into
    std::vector<uint32_t> shown;   // what was presented, framebuffer-sized
    int fbWidth, fbHeight;
};

// Input as it came from the page, in logical screen pixels; delivered to
// USER when the program next polls or waits, never from inside a callback.
struct WebEvent {
    enum Kind { Move, Press, Release, Key, PageResized, CanvasLost } kind;
    int x, y;
    unsigned vk, ch;
    bool down, alt, shift;
};

struct WebState {
    int width, height;  // the page, in logical pixels
    int scale;          // canvas pixels per logical pixel
    double ratio;       // the page's devicePixelRatio: canvas pixels per CSS pixel
    int deviceWidth, deviceHeight;  // the canvas's pixels, exactly those it covers
    std::vector<uint32_t> screen;  // what the canvas shows, in logical pixels
    std::vector<uint32_t> canvasPixels;  // RGBA, for one upload
    bool recompose;  // the whole screen must be drawn again
    std::vector<WebWindow*> windows;  // bottom to top
    WebWindow* reportedActive;
    std::deque<WebEvent> events;
    WebWindow* grab;        // holds the pointer while the button is down
    WebWindow* closePress;  // the button went down on this window's close box
    long touchId = -1;      // the finger that is the mouse, or -1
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
// How a window looks to the compositing.
ComposedWindow WebComposedOf(const WebWindow* ww);
// The topmost visible window at a screen point, or null.
WebWindow* WindowAt(int x, int y);
RECT CloseBoxOfWindow(const WebWindow* ww);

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

void ConnectInput();
void DisconnectInput();
// Hands what was queued to USER.
void DeliverEvents();
// Returns to the browser until the page has input for the program.
void WaitForInput();
