// How the process ends. A test that runs the program in-process can take
// over the end (for example to unwind back to itself) with a hook.
#pragma once

typedef void (*ProcessEndHook)(int code);
void SetProcessEndHook(ProcessEndHook hook);
[[noreturn]] void EndProcess(int code);
