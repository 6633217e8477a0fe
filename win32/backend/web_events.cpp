// The browser backend's input decoding: the page's mouse, touch and key
// events, as html5.h passes them, are queued, and handed to USER when the
// program polls or waits. Built natively too, for its fuzz target.
#include "backend/web_dom_events.h"

#include <windows.h>

#include <cstring>

#include "backend/web_internal.h"
#include "backend/web_page.h"

namespace {

void QueuePointer(WebEvent::Kind kind, long x, long y)
{
    POINT p = PageToScreen(x, y);
    web.events.push_back(WebEvent{kind, p.x, p.y, 0, 0, false, false, false});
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
    // The left button goes down once, whether the mouse or a finger or both
    // press it, and comes up only if it went down in a client area.
    bool down = e.kind == WebEvent::Press;
    if (down == (web.grab != nullptr)) return;
    web.grab = down ? target : nullptr;
    UserMouseButton(target->window, x, y, MouseButton::Left, down);
}

}  // namespace

bool WebQueueMouse(int type, const EmscriptenMouseEvent& e)
{
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e.button != 0) return false;  // the left button only
    WebEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebEvent::Press
                          : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebEvent::Release
                                                             : WebEvent::Move;
    QueuePointer(kind, e.targetX, e.targetY);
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
            QueuePointer(WebEvent::Move, t.targetX, t.targetY);
            QueuePointer(WebEvent::Press, t.targetX, t.targetY);
        } else if (t.identifier == web.touchId && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            QueuePointer(WebEvent::Move, t.targetX, t.targetY);
        } else if (t.identifier == web.touchId) {
            web.touchId = -1;
            QueuePointer(WebEvent::Release, t.targetX, t.targetY);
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
    web.events.push_back(WebEvent{WebEvent::Key, 0, 0, vk, CharacterOf(e), type == EMSCRIPTEN_EVENT_KEYDOWN,
                                  e.altKey != 0, e.shiftKey != 0});
    // Function keys (F1 to F12) keep their browser meaning as well: F5 reloads.
    return vk < 0x70 || vk > 0x7B;
}

void WebQueuePageResized() { web.events.push_back(WebEvent{WebEvent::PageResized, 0, 0, 0, 0, false, false, false}); }

void WebQueueCanvasLost() { web.events.push_back(WebEvent{WebEvent::CanvasLost, 0, 0, 0, 0, false, false, false}); }

namespace {

// The canvas's pixels went away (a lost context, restored): every window is
// shown again from what it presented last.
void ShowAgain()
{
    for (WebWindow* ww : web.windows)
        if (ww->visible && ww->fbWidth > 0 && ww->fbHeight > 0)
            UserExposed(ww->window, RECT{0, 0, ww->fbWidth, ww->fbHeight});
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
