// Window classes: the program's own, registered with RegisterClassA, and the
// layer's built-in ones.
#include <windows.h>

#include <memory>
#include <strings.h>
#include <vector>

#include "kernel/faults.h"
#include "trace.h"
#include "user/class.h"
#include "user/controls.h"

namespace {

std::vector<std::unique_ptr<WindowClass>>& Classes()
{
    static auto* classes = new std::vector<std::unique_ptr<WindowClass>>;
    return *classes;
}

void AddClass(const char* name, UINT style, WNDPROC proc, HINSTANCE instance, HBRUSH background)
{
    Classes().push_back(std::unique_ptr<WindowClass>(new WindowClass{name, style, proc, instance, background}));
}

}  // namespace

static void RegisterBuiltinClasses()
{
    if (!Classes().empty()) return;
    AddClass("Button", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ButtonProc, nullptr, nullptr);
    AddClass("#32770", 0, MessageBoxProc, nullptr, nullptr);
}

// Class names compare without regard to case, as on Windows.
WindowClass* FindClass(const char* name)
{
    RegisterBuiltinClasses();
    if (!name) return nullptr;
    for (auto& c : Classes())
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass)
{
    WIN32_TRACE("RegisterClassA");
    if (ConsumeFault(Fault::RegisterClassA)) return 0;
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc) return 0;
    if (FindClass(lpWndClass->lpszClassName)) return 0;  // ERROR_CLASS_ALREADY_EXISTS
    AddClass(lpWndClass->lpszClassName, lpWndClass->style, lpWndClass->lpfnWndProc, lpWndClass->hInstance,
             lpWndClass->hbrBackground);
    return static_cast<ATOM>(0xC000 + Classes().size());
}

// The stock icon and cursor are only tokens here: the display shows its own.
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    static int applicationIcon;
    if (hInstance || lpIconName != IDI_APPLICATION) return nullptr;
    return reinterpret_cast<HICON>(&applicationIcon);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    static int arrowCursor;
    if (hInstance || lpCursorName != IDC_ARROW) return nullptr;
    return reinterpret_cast<HCURSOR>(&arrowCursor);
}
