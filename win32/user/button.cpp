// The built-in "Button" class: a push button that draws itself and tells its
// parent when it has been clicked.
#include <windows.h>

#include <unordered_map>

#include "theme/classic_colours.h"
#include "user/controls.h"
#include "user/focus.h"
#include "user/geometry.h"
#include "user/paint.h"
#include "theme/ui_text.h"
#include "user/stock_texts.h"
#include "user/window.h"

namespace {

struct ButtonState {
    bool pushed;    // drawn pressed
    bool tracking;  // the left button went down on it and is still held
    bool spaceDown;
};

// Only buttons have this state; it goes when the button does.
std::unordered_map<const Window*, ButtonState>& States()
{
    static auto* states = new std::unordered_map<const Window*, ButtonState>;
    return *states;
}

ButtonState& StateOf(const Window* w) { return States()[w]; }

bool Inside(Window* w, LPARAM lParam)
{
    int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    RECT c = ClientRectOf(w);
    return x >= 0 && y >= 0 && x < c.right && y < c.bottom;
}

void SetPushed(Window* w, bool pushed)
{
    if (StateOf(w).pushed == pushed) return;
    StateOf(w).pushed = pushed;
    InvalidateClientArea(w, nullptr, false);
}

void Cancel(Window* w)
{
    StateOf(w).tracking = false;
    StateOf(w).spaceDown = false;
    SetPushed(w, false);
}

void Click(Window* w)
{
    if (w->parent)
        SendMessageA(HandleOf(w->parent), WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(HandleOf(w)));
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        SetCapture(hwnd);
        StateOf(w).tracking = true;
        SetPushed(w, true);
        return 0;
    case WM_MOUSEMOVE:
        if (StateOf(w).tracking && CaptureWindow() == w) SetPushed(w, Inside(w, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!StateOf(w).tracking) return 0;
        bool inside = Inside(w, lParam);
        StateOf(w).tracking = false;
        SetPushed(w, false);
        ReleaseCapture();
        if (inside) Click(w);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (StateOf(w).tracking) Cancel(w);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            StateOf(w).spaceDown = true;
            SetPushed(w, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && StateOf(w).spaceDown) {
            StateOf(w).spaceDown = false;
            SetPushed(w, false);
            Click(w);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (msg == WM_KILLFOCUS) Cancel(w);
        InvalidateClientArea(w, nullptr, false);
        return 0;
    case WM_ENABLE:
        InvalidateClientArea(w, nullptr, false);
        return 0;
    case BM_CLICK:
        // A click by message takes the mouse's road, as on Windows.
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCDESTROY:
        States().erase(w);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawPushButton(w, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool IsDefaultPushButton(const Window* w) { return IsMessageBox(w->parent) && FocusWindow() == w; }

// The classic three-dimensional push button: light edges at the top left and
// dark ones at the bottom right, or a sunken frame while it is pushed.
void DrawPushButton(Window* w, HDC dc)
{
    RECT r = ClientRectOf(w);
    int width = r.right, height = r.bottom;
    if (width <= 0 || height <= 0) return;
    bool defaultFrame = IsDefaultPushButton(w);
    FillWithColour(dc, r, COLOR_BTNFACE);
    if (defaultFrame) {
        FillWithColour(dc, RECT{0, 0, width, 1}, COLOR_WINDOWTEXT);
        FillWithColour(dc, RECT{0, height - 1, width, height}, COLOR_WINDOWTEXT);
        FillWithColour(dc, RECT{0, 0, 1, height}, COLOR_WINDOWTEXT);
        FillWithColour(dc, RECT{width - 1, 0, width, height}, COLOR_WINDOWTEXT);
        r = RECT{1, 1, width - 1, height - 1};
    }
    auto edges = [&](const RECT& e, int topLeft, int bottomRight) {
        FillWithColour(dc, RECT{e.left, e.top, e.right, e.top + 1}, topLeft);
        FillWithColour(dc, RECT{e.left, e.top, e.left + 1, e.bottom}, topLeft);
        FillWithColour(dc, RECT{e.left, e.bottom - 1, e.right, e.bottom}, bottomRight);
        FillWithColour(dc, RECT{e.right - 1, e.top, e.right, e.bottom}, bottomRight);
    };
    RECT inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (StateOf(w).pushed) {
        edges(r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
        edges(r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        edges(inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    int shift = StateOf(w).pushed ? 1 : 0;
    // Windows hides the mnemonic's underline until the keyboard is used.
    std::string caption = CaptionWithoutMnemonic(w->text);
    int textX = (width - UiTextWidth(caption)) / 2 + shift;
    int baseline = (height - UiLineHeight()) / 2 + UiTextAscent() + shift;
    bool enabled = !(w->style & WS_DISABLED);
    DrawUiTextInDc(dc, textX, baseline, caption, enabled ? SysColour(COLOR_BTNTEXT) : SysColour(COLOR_BTNSHADOW));
    if (defaultFrame) {
        // Dotted focus rectangle: every other pixel.
        RECT f = {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        for (int x = f.left; x < f.right; x += 2) {
            FillWithColour(dc, RECT{x, f.top, x + 1, f.top + 1}, COLOR_WINDOWTEXT);
            FillWithColour(dc, RECT{x, f.bottom - 1, x + 1, f.bottom}, COLOR_WINDOWTEXT);
        }
        for (int y = f.top; y < f.bottom; y += 2) {
            FillWithColour(dc, RECT{f.left, y, f.left + 1, y + 1}, COLOR_WINDOWTEXT);
            FillWithColour(dc, RECT{f.right - 1, y, f.right, y + 1}, COLOR_WINDOWTEXT);
        }
    }
}
