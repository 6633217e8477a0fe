// The program's one report of a failure: the "Runtime error" box, then the end.
#pragma once
#include <cstdint>

const int32_t OutOfMemoryError = 203;

// Shows the box without owner and ends the process with `error` as its code.
[[noreturn]] void StopWithRuntimeError(int32_t error, uintptr_t codeAddress);
