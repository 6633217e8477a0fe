/*
 * Windows entry point that runs ProgramMain, exiting with 0 if it returns.
 */
#include <windows.h>

#include "app/main_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ProgramMain();
    return 0;
}
