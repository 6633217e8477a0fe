// The program's only window: start-up, the message loop and the window
// procedure through which every paint, click and command enters.
#pragma once
#include <windows.h>

const int ID_RESET = 103;
const int ID_ABOUT = 104;
const int ID_INFO = 105;

void ProgramMain();
[[noreturn]] void RunMainWindow();
// The first part of RunMainWindow: the class, the window, the palette and
// the buttons, shown and painted once.
HWND CreateMainWindow();
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
