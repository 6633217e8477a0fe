// The layer running in the test process on the headless backend, with no
// script: tests send messages and queue input themselves.
#pragma once
#include <windows.h>

// Connects the headless backend once for the whole test program.
void UseHeadlessLayer();
// Handles everything that waits (input, posted messages, paints), then returns.
void DrainMessages();
