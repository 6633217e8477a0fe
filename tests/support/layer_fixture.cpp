#include "layer_fixture.h"

#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "backend/backend.h"

extern const Backend HeadlessBackend;

void UseHeadlessLayer()
{
    if (ActiveBackend) return;
    unsetenv("BUSOLKA_SCRIPT");
    HeadlessBackend.Connect();
    ActiveBackend = &HeadlessBackend;
}

const char* TestWindowClass(const char* name, WNDPROC proc, HBRUSH background)
{
    static std::set<std::string> registered;
    if (registered.insert(name).second) {
        WNDCLASSA c = {};
        c.lpfnWndProc = proc;
        c.hbrBackground = background;
        c.lpszClassName = name;
        EXPECT_NE(RegisterClassA(&c), 0) << name;
    }
    return name;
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
