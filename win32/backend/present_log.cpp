#include "backend/present_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int LogFile()
{
    static const int fd = [] {
        const char* path = getenv("BUSOLKA_PRESENT_LOG");
        return path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

}  // namespace

bool PresentLogging() { return LogFile() >= 0; }

int64_t PresentClockNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void LogPresent(int64_t began, long long rects, long long pixels, const char* details)
{
    if (!PresentLogging()) return;
    char line[256];
    int n = snprintf(line, sizeof line, "present %lld rects %lld pixels %lld %s began %lld\n",
                     static_cast<long long>(PresentClockNs()), rects, pixels, details, static_cast<long long>(began));
    if (n <= 0 || n >= static_cast<int>(sizeof line)) return;
    // One write a line, so that a reader never sees half of one; a line that
    // cannot be written is lost, not retried.
    [[maybe_unused]] ssize_t written = write(LogFile(), line, static_cast<size_t>(n));
}
