// The message queue: posted messages, then the quit request, then input,
// then paint requests, as Windows retrieves them.
#include <windows.h>

#include <chrono>
#include <deque>

#include "codepages.h"
#include "layer_counts.h"
#include "trace.h"
#include "user/input.h"
#include "user/message.h"
#include "user/paint.h"
#include "user/surface.h"
#include "user/window.h"

namespace {

std::deque<MSG> posted;
bool quitPending;
int quitCode;

DWORD NowMs()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Matches(const MSG& m, HWND hwnd, UINT low, UINT high)
{
    if (hwnd && m.hwnd != hwnd) return false;
    if (low == 0 && high == 0) return true;
    return m.message >= low && m.message <= high;
}

// One pass over the sources of messages; false if none had anything.
bool NextMessage(MSG* msg, HWND hwnd, UINT low, UINT high, bool remove)
{
    // Asked for a message by the program's own loop, nothing runs for a
    // window that has gone.
    FreeDestroyedWindows();
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!Matches(*it, hwnd, low, high)) continue;
        *msg = *it;
        if (remove) posted.erase(it);
        return true;
    }
    if (quitPending) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quitCode);
        msg->time = NowMs();
        if (remove) quitPending = false;
        return true;
    }
    if (ActiveBackend) ActiveBackend->PollEvents();
    while (HaveInput()) {
        if (TakeInputMessage(msg)) return true;
    }
    if (Window* w = WindowNeedingPaint()) {
        if (!hwnd || HandleOf(w) == hwnd) {
            *msg = MSG{};
            msg->hwnd = HandleOf(w);
            msg->message = WM_PAINT;
            msg->time = NowMs();
            return true;
        }
    }
    return false;
}

}  // namespace

void ForgetPostedMessagesFor(Window* w)
{
    for (auto it = posted.begin(); it != posted.end();)
        it = it->hwnd == HandleOf(w) ? posted.erase(it) : it + 1;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg) return -1;
    for (;;) {
        if (NextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            if (!lpMsg->time) lpMsg->time = NowMs();
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        // Nothing left to do: show what was drawn, then wait for the user.
        PresentAllWindows();
        WriteLayerCountsWhenIdle();
        if (!ActiveBackend) return -1;
        ActiveBackend->WaitEvents();
    }
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg) return FALSE;
    return NextMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !WindowFromHandle(hWnd)) return FALSE;
    MSG m = {};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = NowMs();
    posted.push_back(m);
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    WIN32_TRACE("PostQuitMessage", nExitCode);
    quitPending = true;
    quitCode = nExitCode;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindow(WindowFromHandle(hWnd), Msg, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg) return 0;
    Window* w = WindowFromHandle(lpMsg->hwnd);
    if (!w) return 0;
    return CallWindow(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

static unsigned CharOfKey(unsigned vk, bool shift)
{
    if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    }
    return 0;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg) return FALSE;
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
    unsigned ch = CharOfKey(static_cast<unsigned>(lpMsg->wParam), KeyIsShifted());
    // A letter of the layout in use other than Latin comes as the ANSI code
    // page has it.
    if (TypedCharacter() >= 0x80) {
        unsigned char byte = EncodeByte(Cp1251, TypedCharacter(), 0);
        ch = byte && KeyIsShifted() ? UpperCp1251(byte) : byte;
    }
    if (!ch) return FALSE;
    PostMessageA(lpMsg->hwnd, lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, lpMsg->lParam);
    return TRUE;
}
