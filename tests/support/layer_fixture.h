// The layer running in the test process on the headless backend, with no
// script: tests send messages and queue input themselves.
#pragma once
#include <windows.h>

// Connects the headless backend once for the whole test program.
void UseHeadlessLayer();
// Handles everything that waits (input, posted messages, paints), then returns.
void DrainMessages();
// The window class `name` with `proc` and `background`, registered the first
// time a test asks for it; the name, for CreateWindowEx.
const char* TestWindowClass(const char* name, WNDPROC proc, HBRUSH background = NULL);
