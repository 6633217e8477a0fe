// What the latency and start-up benchmarks share: a clock, an X server of
// their own, starting the program, and reading the times it logs after each
// present (BUSOLKA_PRESENT_LOG).
#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/process_memory.h"

// CLOCK_MONOTONIC, the clock of the present log.
int64_t NowNs();
void SleepNs(int64_t ns);

// Xvfb on a display it finds free; it accepts connections once started.
struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};
bool StartXvfb(const std::string& screen, const std::vector<std::string>& extra, XServer& server, std::string& error);
void StopXvfb(XServer& server);

struct Launch {
    std::vector<std::string> argv;
    std::vector<std::string> set;    // NAME=VALUE
    std::vector<std::string> unset;  // NAME
    std::string output;              // stdout and stderr go here
};
// fork and exec; -1 if fork fails. A failed exec ends the child with 127.
pid_t Spawn(const Launch& launch);

struct Exit {
    bool exited;     // false: still running at the timeout
    int status;      // as from waitpid
    long maxRssKb;   // the child's peak resident set (what GNU time -v reports)
};
Exit WaitExit(pid_t pid, int64_t timeoutNs);
// SIGKILL, then the exit record.
Exit Kill(pid_t pid);

// One line of the present log.
struct Present {
    int64_t ns;
    int64_t began;  // when the backend began the present, where it logs that; else 0
    int rects;
    long long pixels;
    int width, height;
    bool shm;
};

// Reads the present log as the program appends to it.
class PresentLog {
public:
    ~PresentLog();
    // Creates the file empty; call before the program starts.
    bool Open(const std::string& path);
    // The next present, waiting at most timeoutNs for it.
    bool Next(Present& p, int64_t timeoutNs);
    // Every present logged so far, without waiting.
    std::vector<Present> Drain();
    const std::string& path() const { return path_; }

private:
    bool ReadLine(Present& p);
    std::string path_;
    int file_ = -1;
    int notify_ = -1;
    std::string pending_;
};

// The median and the nearest-rank percentile of a sample.
double Median(std::vector<double> v);
double Percentile(std::vector<double> v, double percent);
