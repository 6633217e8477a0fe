// The wide entry points of USER: each converts its texts from UTF-16 into
// the layer's ANSI code page, Windows-1251, and calls the ANSI one.
#include <windows.h>

#include <cstdint>
#include <string>

#include "codepages.h"

namespace {

// What the code page lacks becomes '?', as WideCharToMultiByte makes it.
std::string AnsiOf(LPCWSTR text)
{
    std::string out;
    for (const WCHAR* p = text; p && *p; ++p) out += static_cast<char>(EncodeByte(Cp1251, *p, '?'));
    return out;
}

// Class names may be atoms, which are no pointers.
bool IsAtom(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

}  // namespace

ATOM WINAPI RegisterClassW(const WNDCLASSW* lpWndClass)
{
    if (!lpWndClass) return 0;
    std::string name = AnsiOf(lpWndClass->lpszClassName), menu = AnsiOf(lpWndClass->lpszMenuName);
    WNDCLASSA a = {lpWndClass->style,   lpWndClass->lpfnWndProc, lpWndClass->cbClsExtra,   lpWndClass->cbWndExtra,
                   lpWndClass->hInstance, lpWndClass->hIcon,     lpWndClass->hCursor,      lpWndClass->hbrBackground,
                   lpWndClass->lpszMenuName ? menu.c_str() : nullptr, name.c_str()};
    return RegisterClassA(&a);
}

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    std::string cls = IsAtom(lpClassName) ? std::string() : AnsiOf(lpClassName), name = AnsiOf(lpWindowName);
    LPCSTR className = IsAtom(lpClassName) ? reinterpret_cast<LPCSTR>(lpClassName) : cls.c_str();
    return CreateWindowExA(dwExStyle, className, lpWindowName ? name.c_str() : nullptr, dwStyle, X, Y, nWidth, nHeight,
                           hWndParent, hMenu, hInstance, lpParam);
}

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_SETTEXT: {
        std::string text = AnsiOf(reinterpret_cast<LPCWSTR>(lParam));
        return DefWindowProcA(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXT: {
        int size = static_cast<int>(wParam);
        WCHAR* out = reinterpret_cast<WCHAR*>(lParam);
        if (size <= 0 || !out) return 0;
        std::string text(static_cast<size_t>(size), '\0');
        int n = static_cast<int>(DefWindowProcA(hWnd, Msg, wParam, reinterpret_cast<LPARAM>(&text[0])));
        for (int i = 0; i < n; ++i) out[i] = static_cast<WCHAR>(DecodeByte(Cp1251, static_cast<unsigned char>(text[i])));
        out[n] = 0;
        return n;
    }
    }
    return DefWindowProcA(hWnd, Msg, wParam, lParam);
}

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::string text = AnsiOf(lpText), caption = AnsiOf(lpCaption);
    return MessageBoxA(hWnd, text.c_str(), lpCaption ? caption.c_str() : nullptr, uType);
}
