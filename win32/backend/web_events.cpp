// The browser backend's input decoding: the page's mouse, touch and key
// events, as html5.h passes them, are queued, and handed to USER when the
// program polls or waits. Built natively too, for its fuzz target.
#include "backend/web_dom_events.h"

#include <windows.h>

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
    PointerEvent kind = e.kind == WebEvent::Press     ? PointerEvent::Press
                        : e.kind == WebEvent::Release ? PointerEvent::Release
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

// One finger is the mouse: a tap is a click, a touch that moves a press,
// moves and a release. Taking the event keeps the browser from making mouse
// events of it too.
bool WebQueueTouch(int type, const EmscriptenTouchEvent& e)
{
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && web.touchId < 0) {
            web.touchId = t.identifier;
            QueuePointer(WebEvent::Move, t.targetX, t.targetY, e.timestamp);
            QueuePointer(WebEvent::Press, t.targetX, t.targetY, e.timestamp);
        } else if (t.identifier == web.touchId && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            QueuePointer(WebEvent::Move, t.targetX, t.targetY, e.timestamp);
        } else if (t.identifier == web.touchId) {
            web.touchId = -1;
            QueuePointer(WebEvent::Release, t.targetX, t.targetY, e.timestamp);
        }
    }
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
        default: Pointer(e); break;
        }
    }
}
