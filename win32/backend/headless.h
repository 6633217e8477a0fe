// The headless backend for programs that play the user themselves, in the
// same process (a fuzzer, for instance): commands queued here run as script
// commands do, one each time the program waits for input, after whatever
// BUSOLKA_SCRIPT still holds.
#pragma once
#include <cstddef>

#include "backend/backend.h"
#include "backend/headless_script.h"

extern const Backend HeadlessBackend;

void HeadlessQueueCommand(const ScriptCommand& command);
// Queued commands that have not run yet.
size_t HeadlessPendingCommands();
// Runs the next queued command at once, as the backend would when the
// program waits; false if none is left.
bool HeadlessRunQueuedCommand();
