// BUSOLKA_PRESENT_LOG=FILE, for the benchmarks: each present of a backend
// that shows windows appends one line to FILE, with the time it was done.
// The benchmarks parse the lines, so their words never change.
#pragma once
#include <cstdint>

// Whether the variable names a file that could be opened for appending.
bool PresentLogging();

// CLOCK_MONOTONIC in nanoseconds: the log's clock, which the benchmarks
// read too.
int64_t PresentClockNs();

// Appends "present NOW rects R pixels P DETAILS began B", NOW being this
// moment and B when the present began (to tell its own cost from the drawing
// before it). DETAILS are the backend's own words, each with its number:
// x11 "image WxH shm N"; wayland "surface WxH scale N buffer WxH geometry WxH".
void LogPresent(int64_t began, long long rects, long long pixels, const char* details);
