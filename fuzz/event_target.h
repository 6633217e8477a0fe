// What the backends' event targets share: windows of a class that answers a
// close request No, so that they stay for the next input, and the program's
// loop in small.
#pragma once
#include <windows.h>

// Registers the class NAME, white, with such windows.
void RegisterTargetClass(const char* name);
// Dispatches what is queued (at most a few thousand messages, so that a
// loop of messages ends the input rather than hangs it).
void PumpMessages();
// The headless backend as the active one, with no script.
void StartOnHeadless();
