// What a backend reports to USER of the pointer, checked as it goes by: the
// fuzz targets link with --wrap of UserMouseMove and UserMouseButton (by
// their C++ names). Each button goes down and up in turn, on one window; a
// press lands in the client area of a window of ours; points stay within
// reach of the screen.
#pragma once
#include <windows.h>

#include "backend/backend.h"

// Reports and checks fail with a message and abort.
[[noreturn]] void ReportFault(const char* what);
// The windows that may get reports; set by the target for each input.
extern Window* reportableWindows[2];
// Aborts if USER last heard a button go down without its release.
void CheckButtonsUp();
