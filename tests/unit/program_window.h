// The program's main window, created once for the whole test program: the
// program keeps its window and buttons in globals, so a second one would
// take them over.
#pragma once
#include <windows.h>

HWND ProgramMainWindow();
