#include "layer_fixture.h"

#include <cstdlib>

#include "backend/backend.h"

extern const Backend HeadlessBackend;

void UseHeadlessLayer()
{
    if (ActiveBackend) return;
    unsetenv("BUSOLKA_SCRIPT");
    HeadlessBackend.Connect();
    ActiveBackend = &HeadlessBackend;
}

void DrainMessages()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}
