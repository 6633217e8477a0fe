/*
 * Shows the error number and the low 32 bits of the address in a blocking box, then ends the
 * process.
 */
#include "app/runtime_error.h"

#include <windows.h>

#include <cstdio>

void StopWithRuntimeError(int32_t error, uintptr_t codeAddress)
{
    char text[64];
    snprintf(text, sizeof text, "Runtime error %d at 0x%08X", static_cast<int>(error),
             static_cast<unsigned>(codeAddress & 0xFFFFFFFFu));
    MessageBoxA(NULL, text, "Error", MB_OK);
    ExitProcess(static_cast<UINT>(error));
}
