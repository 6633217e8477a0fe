#include "bench/click_case.h"

#include <windows.h>

#include <cstdlib>

#include "abacus/abacus.h"
#include "app/main_window.h"
#include "backend/headless.h"
#include "lettering/glyph_index.h"
#include "user/surface.h"
#include "user/user_query.h"
#include "user/window.h"

namespace {

Window* mainWindow;

// What the program's loop does between two waits, without waiting.
void Settle()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    PresentAllWindows();
}

}  // namespace

bool OpenProgram()
{
    if (mainWindow) return true;
    unsetenv("BUSOLKA_SCRIPT");
    if (HeadlessBackend.Connect() != ConnectResult::Connected) return false;
    ActiveBackend = &HeadlessBackend;
    BuildGlyphIndex();  // as the program's entry does before its window
    mainWindow = WindowFromHandle(CreateMainWindow());
    if (!mainWindow) return false;
    Settle();
    return true;
}

void SizeProgram(int width, int height)
{
    RECT c = UserClientScreenRect(mainWindow);
    UserClientMoved(mainWindow, c.left, c.top, width, height);
    Settle();
}

void ClickProgram(int k)
{
    // A wire holding seven or more on the left keeps two; any other, seven.
    const AbacusLayoutType& l = AbacusLayout;
    int wire = k % MaxWires + 1;
    int place = AbacusState.leftCount[wire] >= 7 ? 2 : 12;
    int x = l.x0 + place * l.beadWidth, y = l.y0 + wire * l.rowHeight;
    UserMouseMove(mainWindow, x, y);
    UserMouseButton(mainWindow, x, y, MouseButton::Left, true);
    UserMouseButton(mainWindow, x, y, MouseButton::Left, false);
    Settle();
}
