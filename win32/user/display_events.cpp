// What the display reports about windows, other than input: USER's record
// follows the display, and the program hears of it as on Windows.
#include <windows.h>

#include <cstdio>

#include "kernel/process.h"
#include "backend/backend.h"
#include "user/focus.h"
#include "user/geometry.h"
#include "user/input.h"
#include "user/paint.h"
#include "user/surface.h"
#include "user/window.h"

void UserClientMoved(Window* window, int x, int y, int width, int height)
{
    if (!IsLive(window)) return;
    RECT rect = {x, y, x + width, y + height};
    AdjustWindowRectEx(&rect, window->style, FALSE, 0);
    SetWindowRect(window, rect, true, false);
}

void UserMaximizedChanged(Window* window, bool maximized)
{
    if (!IsLive(window)) return;
    if (maximized && !window->maximized) window->normalRect = window->rect;
    window->maximized = maximized;
}

void UserMinimizedChanged(Window* window, bool minimized)
{
    if (!IsLive(window) || window->minimized == minimized) return;
    window->minimized = minimized;
    SendSizeMessage(window);
    // Coming back from the taskbar repaints, as on Windows.
    if (!minimized) InvalidateClientArea(window, nullptr, true);
}

void UserActivated(Window* window, bool active)
{
    if (IsLive(window)) SetActiveWindow(window, active);
}

// Presents stay in logical pixels; the display enlarges them.
void UserScaleChanged(Window* window, int scale)
{
    if (IsLive(window) && scale >= 1) window->scale = scale;
}

void UserExposed(Window* window, const RECT& area)
{
    if (IsLive(window)) DisplayLostPixels(window, area);
}

void UserInvalidated(Window* window, const RECT& area)
{
    if (IsLive(window)) InvalidateClientArea(window, &area, true);
}

void UserCloseRequested(Window* window) { QueueCloseRequest(window); }

void UserDisplayLost(const char* why)
{
    fprintf(stderr, "busolka: %s\n", why);
    EndProcess(1);
}
