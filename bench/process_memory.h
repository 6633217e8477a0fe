// A child process's memory, read from /proc, for the benchmarks' memory rows.
#pragma once
#include <sys/types.h>

// The peak resident set (VmHWM) in kB, 0 when it cannot be read.
long PeakResidentKb(pid_t pid);
// The resident set now (VmRSS) in kB, 0 when it cannot be read.
long ResidentKb(pid_t pid);
