// An optional record of the Win32 calls that reach the layer, for tests that
// check call sequences. Nothing is recorded while no hook is set.
#pragma once
#include <cstdint>
#include <initializer_list>

struct TraceCall {
    const char* name;
    const int64_t* args;
    int count;
};

typedef void (*TraceHook)(const TraceCall& call);
extern TraceHook Win32TraceHook;

void TraceEmit(const char* name, const int64_t* args, int count);

// Every rectangle GDI paints (fills, lines, polygons and the layer's UI
// text alike), already clipped, in the surface's pixel coordinates; for
// checks that drawing stays where it belongs.
struct Surface;
struct tagRECT;
typedef void (*PaintObserver)(const Surface* surface, const tagRECT& painted);
extern PaintObserver Win32PaintObserver;

// Every message USER hands to a window procedure, once just before the
// procedure runs it and once when it has returned; for checks of what a
// procedure does while it runs (the fuzzer's oracles). Whoever sets it keeps
// the observer it replaces and calls that one too.
struct tagMSG;
typedef void (*MessageObserver)(const tagMSG& message, bool returned);
extern MessageObserver Win32MessageObserver;

#define WIN32_TRACE(name, ...)                                                  \
    do {                                                                        \
        if (Win32TraceHook) {                                                   \
            const std::initializer_list<int64_t> traceArgs_ = {__VA_ARGS__};    \
            TraceEmit(name, traceArgs_.begin(), static_cast<int>(traceArgs_.size())); \
        }                                                                       \
    } while (0)
