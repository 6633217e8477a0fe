// The texts of windows: titles and captions, in Windows-1251.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "user/accessible.h"
#include "user/display_window.h"
#include "user/paint.h"
#include "user/window.h"

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w || !lpString || nMaxCount <= 0) return 0;
    size_t n = std::min(w->text.size(), static_cast<size_t>(nMaxCount - 1));
    std::memcpy(lpString, w->text.data(), n);
    lpString[n] = 0;
    return static_cast<int>(n);
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    Window* w = WindowFromHandle(hWnd);
    if (!w) return FALSE;
    w->text = lpString ? lpString : "";
    NotifyAccessible(AccessibleChange::Text, w);
    if (IsTopLevel(w))
        RetitleDisplayWindow(w);
    else
        InvalidateClientArea(w, nullptr, true);
    return TRUE;
}
