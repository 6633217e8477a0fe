// The browser backend's input decoding: the page's mouse, touch and key
// events, as html5.h passes them, are queued, and handed to USER when the
// program polls or waits. Built natively too, for its fuzz target.
#include "backend/web_dom_events.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "backend/web_internal.h"
#include "backend/web_page.h"

WebState web;

namespace {

void QueuePointer(WebEvent::Kind kind, long x, long y, double timestamp)
{
    // The page's time stamps are milliseconds; their wrap-around, after
    // weeks, costs one missed double click.
    uint32_t ms = static_cast<uint32_t>(static_cast<uint64_t>(timestamp >= 0 ? timestamp : 0));
    POINT p = PageToScreen(x, y);
    web.events.push_back(WebEvent{kind, p.x, p.y, ms, 0, 0, false, false, false});
}

// The character a key types: one code point, or the control characters that
// Windows gives for these keys.
unsigned CharacterOf(const EmscriptenKeyboardEvent& e)
{
    const unsigned char* k = reinterpret_cast<const unsigned char*>(e.key);
    if (k[0] && !k[1]) return k[0];
    if ((k[0] & 0xE0) == 0xC0 && k[1] && !k[2]) return ((k[0] & 0x1F) << 6) | (k[1] & 0x3F);
    if (!strcmp(e.key, "Enter")) return '\r';
    if (!strcmp(e.key, "Tab")) return '\t';
    if (!strcmp(e.key, "Escape")) return 0x1B;
    if (!strcmp(e.key, "Backspace")) return 0x08;
    return 0;
}

void Pointer(const WebEvent& e)
{
    PointerEvent kind = e.kind == WebEvent::Press        ? PointerEvent::Press
                        : e.kind == WebEvent::Release    ? PointerEvent::Release
                        : e.kind == WebEvent::RightClick ? PointerEvent::RightClick
                                                         : PointerEvent::Move;
    DesktopPointer(kind, e.x, e.y, e.timeMs);
}

}  // namespace

bool WebQueueMouse(int type, const EmscriptenMouseEvent& e)
{
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e.button != 0) return false;  // the left button only
    WebEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebEvent::Press
                          : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebEvent::Release
                                                             : WebEvent::Move;
    QueuePointer(kind, e.targetX, e.targetY, e.timestamp);
    return true;
}

namespace {

// How long a finger is held still for a right click: about Windows' default
// press-and-hold time.
const double HoldMs = 1000;
// How far a finger may wander, in logical pixels, and still be a tap or a
// hold: Windows' drag rectangle for the mouse (SM_CXDRAG).
const int TouchSlop = 4;

bool Wandered(const WebTouch& touch, long x, long y)
{
    POINT from = PageToScreen(touch.x, touch.y), to = PageToScreen(x, y);
    return std::abs(to.x - from.x) > TouchSlop || std::abs(to.y - from.y) > TouchSlop;
}

void QueueLeftDown(const WebTouch& touch)
{
    QueuePointer(WebEvent::Move, touch.x, touch.y, touch.downMs);
    QueuePointer(WebEvent::Press, touch.x, touch.y, touch.downMs);
}

}  // namespace

// Only the first finger on the page drives the mouse, as Windows promotes
// touch: a tap is a click, a finger that moves a press, moves and a release,
// a finger held still a right click when it lifts; a second finger that
// lands before the first has moved makes a gesture, and none of it reaches
// the mouse. Taking the event keeps the browser from making mouse events of it too.
bool WebQueueTouch(int type, const EmscriptenTouchEvent& e)
{
    WebTouch& touch = web.touch;
    bool lifted = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    bool allLifted = lifted;
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) {
            allLifted = false;
            continue;
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (touch.phase == WebTouch::None) {
                touch = WebTouch{WebTouch::Undecided, t.identifier, t.targetX, t.targetY, e.timestamp};
            } else if (touch.phase == WebTouch::Undecided) {
                touch.phase = WebTouch::Gesture;
            }
            continue;
        }
        if (t.identifier != touch.id) continue;
        if (touch.phase == WebTouch::Undecided && !lifted && Wandered(touch, t.targetX, t.targetY)) {
            touch.phase = WebTouch::Dragging;
            QueueLeftDown(touch);
        }
        if (touch.phase == WebTouch::Dragging) {
            QueuePointer(lifted ? WebEvent::Release : WebEvent::Move, t.targetX, t.targetY, e.timestamp);
        } else if (touch.phase == WebTouch::Undecided && type == EMSCRIPTEN_EVENT_TOUCHEND) {
            if (e.timestamp - touch.downMs >= HoldMs) {
                QueuePointer(WebEvent::RightClick, touch.x, touch.y, e.timestamp);
            } else {
                QueueLeftDown(touch);
                QueuePointer(WebEvent::Release, touch.x, touch.y, e.timestamp);
            }
        }
        // The finger that was the mouse is gone; the others stay no one's
        // until every finger has lifted.
        if (lifted) touch.phase = WebTouch::Gesture;
    }
    if (allLifted) touch = WebTouch{};
    return true;
}

bool WebQueueKey(int type, const EmscriptenKeyboardEvent& e)
{
    // The browser's own shortcuts stay the browser's.
    if (e.ctrlKey || e.metaKey || e.keyCode == 0) return false;
    // The page's keyCode is the Windows virtual key.
    unsigned vk = static_cast<unsigned>(e.keyCode);
    web.events.push_back(WebEvent{WebEvent::Key, 0, 0, 0, vk, CharacterOf(e), type == EMSCRIPTEN_EVENT_KEYDOWN,
                                  e.altKey != 0, e.shiftKey != 0});
    // Function keys (F1 to F12) keep their browser meaning as well: F5 reloads.
    return vk < 0x70 || vk > 0x7B;
}

void WebQueuePageResized() { web.events.push_back(WebEvent{WebEvent::PageResized, 0, 0, 0, 0, 0, false, false, false}); }

void WebQueueCanvasLost() { web.events.push_back(WebEvent{WebEvent::CanvasLost, 0, 0, 0, 0, 0, false, false, false}); }

void WebQueueAction(HWND target, AccessiblePart part)
{
    WebEvent e = {WebEvent::Action, 0, 0, 0, 0, 0, false, false, false};
    e.target = target;
    e.part = part;
    web.events.push_back(e);
}

namespace {

// The canvas's pixels went away (a lost context, restored): the whole
// screen is shown again, frames and all, with each window's next present of
// what it presented last.
void ShowAgain()
{
    DesktopRecompose();
    for (DesktopWindow* dw : desktop.windows)
        if (dw->visible && dw->fbWidth > 0 && dw->fbHeight > 0)
            UserExposed(dw->window, RECT{0, 0, dw->fbWidth, dw->fbHeight});
}

}  // namespace

void DeliverEvents()
{
    while (!web.events.empty()) {
        WebEvent e = web.events.front();
        web.events.pop_front();
        switch (e.kind) {
        case WebEvent::Key: UserKey(nullptr, e.vk, e.ch, e.down, e.alt, e.shift); break;
        case WebEvent::PageResized: FollowPageSize(); break;
        case WebEvent::CanvasLost: ShowAgain(); break;
        case WebEvent::Action:
            // The frame is the desktop's, so are its buttons.
            if (e.part == AccessiblePart::Whole)
                UserDoDefaultAction(e.target);
            else
                DesktopPressFramePart(e.target, e.part);
            break;
        default: Pointer(e); break;
        }
    }
}
