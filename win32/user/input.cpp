// What backends report: input is queued and routed when it is retrieved, so
// that capture and focus changes made by earlier messages apply to it.
#include <windows.h>

#include <deque>

#include "user/focus.h"
#include "user/geometry.h"
#include "user/input.h"
#include "user/window.h"

namespace {

struct InputEvent {
    enum Kind { Move, Button, Key, Close } kind;
    Window* top;
    int x, y;
    MouseButton button;
    bool down;
    unsigned vk, ch;
    bool alt, shift;
};

std::deque<InputEvent> queue;
bool leftDown;
bool shiftDown;
unsigned typedChar;

// The deepest visible child under a point of w's client area.
Window* HitTest(Window* w, int x, int y)
{
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = *it;
        if (!(c->style & WS_VISIBLE)) continue;
        if (x >= c->rect.left && x < c->rect.right && y >= c->rect.top && y < c->rect.bottom)
            return HitTest(c, x - c->rect.left, y - c->rect.top);
    }
    return w;
}

UINT MouseMessage(const InputEvent& e)
{
    if (e.kind == InputEvent::Move) return WM_MOUSEMOVE;
    switch (e.button) {
    case MouseButton::Left: return e.down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return e.down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return e.down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return 0;
}

bool MouseToMessage(const InputEvent& e, MSG* msg)
{
    if (e.kind == InputEvent::Button && e.button == MouseButton::Left) leftDown = e.down;
    Window* target = CaptureWindow();
    if (!target) target = HitTest(e.top, e.x, e.y);
    if (!target || !IsEnabledForInput(target)) return false;
    // The point in the target's client coordinates, through the screen.
    RECT topClient = ClientScreenRect(e.top);
    RECT targetTop = ClientScreenRect(TopLevelOf(target));
    POINT o = ClientOriginInTopLevel(target);
    int x = e.x + topClient.left - targetTop.left - o.x;
    int y = e.y + topClient.top - targetTop.top - o.y;
    *msg = MSG{};
    msg->hwnd = HandleOf(target);
    msg->message = MouseMessage(e);
    msg->wParam = leftDown ? MK_LBUTTON : 0;
    msg->lParam = MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
    msg->pt = POINT{e.x + topClient.left, e.y + topClient.top};
    return msg->message != 0;
}

Window* ActiveTopLevel()
{
    auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (IsVisibleOnScreen(*it) && IsEnabledForInput(*it)) return *it;
    return nullptr;
}

bool KeyToMessage(const InputEvent& e, MSG* msg)
{
    shiftDown = e.shift;
    typedChar = e.ch;
    Window* focus = FocusWindow();
    Window* target = focus && (!e.top || TopLevelOf(focus) == e.top) ? focus : e.top ? e.top : ActiveTopLevel();
    if (!target || !IsEnabledForInput(target)) return false;
    *msg = MSG{};
    msg->hwnd = HandleOf(target);
    bool sys = e.alt || e.vk == VK_F10;
    msg->message = sys ? (e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (e.down ? WM_KEYDOWN : WM_KEYUP);
    msg->wParam = e.vk;
    msg->lParam = MAKELPARAM(1, (e.alt ? KF_ALTDOWN : 0) | (e.down ? 0 : KF_REPEAT | KF_UP));
    return true;
}

// A disabled window (one with a modal box open) does not close.
bool CloseToMessage(const InputEvent& e, MSG* msg)
{
    if (!IsEnabledForInput(e.top)) return false;
    *msg = MSG{};
    msg->hwnd = HandleOf(e.top);
    msg->message = WM_SYSCOMMAND;
    msg->wParam = SC_CLOSE;
    return true;
}

}  // namespace

bool KeyIsShifted() { return shiftDown; }

unsigned TypedCharacter() { return typedChar; }

static void QueueInput(const InputEvent& event)
{
    // Pointer motion coalesces, as on Windows: only the latest position counts.
    if (event.kind == InputEvent::Move && !queue.empty() && queue.back().kind == InputEvent::Move &&
        queue.back().top == event.top) {
        queue.back() = event;
        return;
    }
    queue.push_back(event);
}

bool HaveInput() { return !queue.empty(); }

bool TakeInputMessage(MSG* msg)
{
    InputEvent e = queue.front();
    queue.pop_front();
    if (e.kind == InputEvent::Key) return KeyToMessage(e, msg);
    if (!IsLive(e.top)) return false;
    if (e.kind == InputEvent::Close) return CloseToMessage(e, msg);
    return MouseToMessage(e, msg);
}

void ForgetQueuedInputFor(Window* w)
{
    for (auto it = queue.begin(); it != queue.end();)
        it = it->top == w ? queue.erase(it) : it + 1;
}

void UserMouseMove(Window* window, int x, int y)
{
    InputEvent e = {};
    e.kind = InputEvent::Move;
    e.top = window;
    e.x = x;
    e.y = y;
    QueueInput(e);
}

void UserMouseButton(Window* window, int x, int y, MouseButton button, bool down)
{
    InputEvent e = {};
    e.kind = InputEvent::Button;
    e.top = window;
    e.x = x;
    e.y = y;
    e.button = button;
    e.down = down;
    QueueInput(e);
}

void UserKey(Window* window, unsigned vk, unsigned ch, bool down, bool alt, bool shift)
{
    InputEvent e = {};
    e.kind = InputEvent::Key;
    e.top = window;
    e.vk = vk;
    e.ch = ch;
    e.down = down;
    e.alt = alt;
    e.shift = shift;
    QueueInput(e);
}


// The display's close button. Queued with the input, so that whether the
// window may close is asked when it is taken: a second request read in the
// same batch then finds the window disabled by the Exit box of the first.
void QueueCloseRequest(Window* window)
{
    InputEvent e = {};
    e.kind = InputEvent::Close;
    e.top = window;
    QueueInput(e);
}
