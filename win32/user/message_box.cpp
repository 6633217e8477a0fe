// MessageBoxA: a modal dialog with its own message loop. The owner is
// disabled while it is open, so it gets no input but still its paint messages.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "codepages.h"
#include "trace.h"
#include "theme/classic_colours.h"
#include "user/controls.h"
#include "user/display_window.h"
#include "user/focus.h"
#include "user/geometry.h"
#include "user/input.h"
#include "user/paint.h"
#include "theme/ui_text.h"
#include "user/stock_texts.h"
#include "user/window.h"


namespace {

struct BoxButton {
    int id;
    StockText caption;
};

struct BoxState {
    std::vector<std::string> lines;
    std::vector<Window*> buttons;
    std::vector<BoxButton> choices;
    int cancelId;  // what Escape and the close button choose; 0 for none
    int result;
    bool done;
};

// Classic dialog metrics at 96 DPI.
const int ButtonWidth = 75, ButtonHeight = 23, ButtonGap = 6, Margin = 12;

std::map<Window*, BoxState*> boxes;

std::vector<BoxButton> ChoicesOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return {{IDYES, StockText::Yes}, {IDNO, StockText::No}};
    case MB_OKCANCEL: return {{IDOK, StockText::Ok}, {IDCANCEL, StockText::Cancel}};
    default: return {{IDOK, StockText::Ok}};
    }
}

int CancelIdOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_YESNO: return 0;  // a Yes/No box has no way out but an answer
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

std::vector<std::string> SplitLines(const char* text)
{
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            lines.emplace_back();
        else if (*p != '\r')
            lines.back() += *p;
    }
    return lines;
}

BoxState* StateOf(Window* w)
{
    auto it = boxes.find(w);
    return it == boxes.end() ? nullptr : it->second;
}

void Choose(BoxState* s, int id)
{
    s->result = id;
    s->done = true;
}

int FocusIndex(BoxState* s)
{
    for (size_t i = 0; i < s->buttons.size(); ++i)
        if (FocusWindow() == s->buttons[i]) return static_cast<int>(i);
    return -1;
}

// Keyboard handling of the dialog: focus moves, Enter and the answer keys.
bool DialogKey(Window* box, BoxState* s, const MSG& m)
{
    Window* target = WindowFromHandle(m.hwnd);
    if (!target || TopLevelOf(target) != box) return false;
    int n = static_cast<int>(s->buttons.size());
    if (m.message == WM_KEYDOWN) {
        int focus = FocusIndex(s);
        switch (m.wParam) {
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            bool back = m.wParam == VK_LEFT || m.wParam == VK_UP || (m.wParam == VK_TAB && KeyIsShifted());
            int next = ((focus < 0 ? 0 : focus) + (back ? n - 1 : 1)) % n;
            SetFocus(HandleOf(s->buttons[next]));
            return true;
        }
        case VK_RETURN:
            Choose(s, s->choices[focus < 0 ? 0 : focus].id);
            return true;
        case VK_ESCAPE:
            if (s->cancelId) Choose(s, s->cancelId);
            return true;
        }
        return false;
    }
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        // A button's mnemonic, typed alone or with Alt, chooses it.
        unsigned char c = LowerCp1251(static_cast<unsigned char>(m.wParam));
        for (const BoxButton& b : s->choices)
            if (MnemonicOf(StockTextOf(b.caption)) == c && c) {
                Choose(s, b.id);
                return true;
            }
        return m.message == WM_CHAR && (m.wParam == '\r' || m.wParam == 0x1B || m.wParam == '\t');
    }
    return false;
}

}  // namespace

bool IsMessageBox(const Window* w) { return w && w->cls && w->cls->name == "#32770"; }

LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowFromHandle(hwnd);
    BoxState* s = StateOf(w);
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT c = ClientRectOf(w);
        FillWithColour(reinterpret_cast<HDC>(wParam), c, COLOR_BTNFACE);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (s) {
            int y = Margin + UiTextAscent();
            for (const std::string& line : s->lines) {
                DrawUiTextInDc(dc, Margin, y, line, SysColour(COLOR_WINDOWTEXT));
                y += UiLineHeight();
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
        if (s && HIWORD(wParam) == BN_CLICKED) Choose(s, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        if (s && s->cancelId) Choose(s, s->cancelId);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

Window* UserMessageBox()
{
    for (auto& b : boxes)
        if (!b.second->done) return b.first;
    return nullptr;
}

bool MessageBoxText(const Window* box, std::string* text, RECT* area)
{
    BoxState* s = StateOf(const_cast<Window*>(box));
    if (!s) return false;
    text->clear();
    int width = 0;
    for (size_t i = 0; i < s->lines.size(); ++i) {
        if (i) *text += '\n';
        *text += s->lines[i];
        width = std::max(width, UiTextWidth(s->lines[i]));
    }
    *area = RECT{Margin, Margin, Margin + width, Margin + static_cast<int>(s->lines.size()) * UiLineHeight()};
    return true;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    WIN32_TRACE("MessageBoxA", reinterpret_cast<intptr_t>(hWnd), uType);
    Window* owner = WindowFromHandle(hWnd);
    if (owner) owner = TopLevelOf(owner);
    BoxState state = {};
    state.lines = SplitLines(lpText);
    state.choices = ChoicesOf(uType);
    state.cancelId = CancelIdOf(uType);

    int textWidth = 0;
    for (const std::string& line : state.lines) textWidth = std::max(textWidth, UiTextWidth(line));
    int count = static_cast<int>(state.choices.size());
    int buttonsWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    int clientWidth = std::max(textWidth, buttonsWidth) + 2 * Margin;
    int textHeight = static_cast<int>(state.lines.size()) * UiLineHeight();
    int clientHeight = Margin + textHeight + Margin + ButtonHeight + Margin;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int sw = 0, sh = 0;
    if (ActiveBackend) ActiveBackend->ScreenSize(&sw, &sh);
    RECT around = owner ? owner->rect : RECT{0, 0, sw, sh};
    int x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
    x = std::max(0, std::min(x, sw - width));
    y = std::max(0, std::min(y, sh - height));

    HWND box = CreateWindowExA(0, "#32770", lpCaption ? lpCaption : StockTextOf(StockText::ErrorCaption), style, x, y, width, height,
                               HandleOf(owner), nullptr, nullptr, nullptr);
    Window* boxWindow = WindowFromHandle(box);
    if (!boxWindow) return 0;
    boxes[boxWindow] = &state;
    // Windows disables the close button of a box with no way to cancel.
    if (!state.cancelId) OfferClose(boxWindow, false);
    int bx = (clientWidth - buttonsWidth) / 2, by = Margin + textHeight + Margin;
    for (const BoxButton& b : state.choices) {
        HWND button = CreateWindowExA(0, "Button", StockTextOf(b.caption), WS_CHILD | WS_VISIBLE | WS_TABSTOP, bx, by, ButtonWidth,
                                      ButtonHeight, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(b.id)), nullptr,
                                      nullptr);
        state.buttons.push_back(WindowFromHandle(button));
        bx += ButtonWidth + ButtonGap;
    }
    bool ownerWasDisabled = owner && EnableWindow(HandleOf(owner), FALSE);
    ShowWindow(box, SW_SHOW);
    SetFocus(HandleOf(state.buttons[0]));

    while (!state.done) {
        MSG m;
        BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got == 0) {
            // A quit request ends the box and goes on to the caller's loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (got < 0) break;
        if (DialogKey(boxWindow, &state, m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    int result = state.done ? state.result : 0;
    state.done = true;
    if (owner && !ownerWasDisabled) EnableWindow(HandleOf(owner), TRUE);
    boxes.erase(boxWindow);
    DestroyWindow(box);
    if (owner && WindowFromHandle(HandleOf(owner))) SetFocus(HandleOf(owner));
    return result;
}
