/*
 * Setup and message loop shared by the fuzz targets: a class that fails to register or a backend
 * that fails to connect aborts before any input is played.
 */
#include "event_target.h"

#include <cstdlib>

#include "backend/headless.h"

namespace {

// DefWindowProcA would destroy the window on WM_CLOSE.
LRESULT CALLBACK RefusingClose(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return m == WM_CLOSE ? 0 : DefWindowProcA(w, m, wp, lp);
}

}  // namespace

void RegisterTargetClass(const char* name)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = RefusingClose;
    cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    cls.lpszClassName = name;
    if (!RegisterClassA(&cls)) abort();
}

void PumpMessages()
{
    MSG m;
    // The count is tested first, so at the limit no further message leaves the queue.
    for (int n = 0; n < 5000 && PeekMessageA(&m, NULL, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void StartOnHeadless()
{
    unsetenv("BUSOLKA_SCRIPT");
    if (HeadlessBackend.Connect() != ConnectResult::Connected) abort();
    ActiveBackend = &HeadlessBackend;
}
