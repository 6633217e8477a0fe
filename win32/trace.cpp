#include "trace.h"

TraceHook Win32TraceHook = nullptr;
MessageObserver Win32MessageObserver = nullptr;

void TraceEmit(const char* name, const int64_t* args, int count)
{
    if (Win32TraceHook) Win32TraceHook(TraceCall{name, args, count});
}
