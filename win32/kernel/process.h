// How the process ends: every way out goes through EndProcess.
#pragma once

typedef void (*ProcessEndHook)(int code);
// A test that runs the program in-process can take over the end (for example
// to unwind back to itself).
void SetProcessEndHook(ProcessEndHook hook);
// What the entry point closes as the process ends (the display).
void SetProcessShutdown(void (*shutdown)(void));
[[noreturn]] void EndProcess(int code);
