#include "bench/process_memory.h"

#include <cstdio>
#include <string>

namespace {

// A "NAME: N kB" line of /proc/PID/status; `format` is "NAME: %ld kB".
long StatusKb(pid_t pid, const char* format)
{
    FILE* f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, format, &kb) == 1) break;
    fclose(f);
    return kb;
}

}  // namespace

long PeakResidentKb(pid_t pid) { return StatusKb(pid, "VmHWM: %ld kB"); }

long ResidentKb(pid_t pid) { return StatusKb(pid, "VmRSS: %ld kB"); }
