// A fault planted for the replay test, linked into a copy of the program and
// of the fuzz target: a drag (the left button held) to the client point
// (7, 7) of any window aborts. Only a move with the button down reaches it,
// so it replays only if moves do.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "trace.h"

namespace {

MessageObserver nextObserver;

void PlantedFault(const MSG& m, bool returned)
{
    if (nextObserver) nextObserver(m, returned);
    if (!returned && m.message == WM_MOUSEMOVE && (m.wParam & MK_LBUTTON) && m.lParam == MAKELPARAM(7, 7)) {
        fprintf(stderr, "planted fault: a drag to (7, 7)\n");
        abort();
    }
}

const bool planted = [] {
    nextObserver = Win32MessageObserver;
    Win32MessageObserver = PlantedFault;
    return true;
}();

}  // namespace
