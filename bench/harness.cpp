/*
 * Runs child processes and times them for the benchmarks. StartXvfb and Spawn fork and exec;
 * WaitExit polls for the end and reaps the child, and StopXvfb and Kill build on it. PresentLog
 * follows a growing text file, using inotify to sleep between lines, and hands out one parsed
 * record at a time. Timeouts are measured on the monotonic clock, in nanoseconds.
 */
#include "bench/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int64_t NowNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SleepNs(int64_t ns)
{
    timespec t = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // nanosleep stores the time left in t, so a signal resumes the sleep rather than restarting
    // it.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

namespace {

// The pointers reach into words, which must stay alive and unchanged until exec; the null ends the
// list for execvp.
std::vector<char*> Pointers(std::vector<std::string>& words)
{
    std::vector<char*> p;
    for (std::string& w : words) p.push_back(&w[0]);
    p.push_back(nullptr);
    return p;
}

// Reads until a newline, EOF or the deadline.
std::string ReadLineBefore(int fd, int64_t deadline)
{
    std::string text;
    char c;
    while (NowNs() < deadline) {
        pollfd p = {fd, POLLIN, 0};
        // At least 1 ms, so that a remainder below a millisecond does not turn into a busy loop.
        int ms = static_cast<int>(std::max<int64_t>(1, (deadline - NowNs()) / 1000000));
        if (poll(&p, 1, ms) <= 0) continue;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0 || c == '\n') break;
        text += c;
    }
    return text;
}

}  // namespace

bool StartXvfb(const std::string& screen, const std::vector<std::string>& extra, XServer& server, std::string& error)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error = "no pipe";
        return false;
    }
    // With -displayfd, Xvfb picks a free display itself and writes its number to the inherited end
    // of the pipe.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                     screen + "x24", "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args = Pointers(argv);
        execvp(args[0], args.data());
        // _exit leaves the parent's copied stdio buffers and exit handlers alone.
        _exit(127);
    }
    // Without this close, an Xvfb that dies early would bring no end of file, and the read would
    // last the full ten seconds.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        error = "cannot fork";
        return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number = ReadLineBefore(pipeFds[0], NowNs() + 10000000000LL);
    close(pipeFds[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error = "Xvfb gave no display within 10 s";
        return false;
    }
    server.pid = pid;
    server.display = ":" + number;
    return true;
}

void StopXvfb(XServer& server)
{
    // A pid of -1 means not running; kill with -1 would signal every process it may reach. This
    // also makes a second stop harmless.
    if (server.pid <= 0) return;
    // Asked to stop, Xvfb removes its lock file and socket.
    kill(server.pid, SIGTERM);
    if (!WaitExit(server.pid, 5000000000LL).exited) Kill(server.pid);
    server.pid = -1;
}

pid_t Spawn(const Launch& launch)
{
    std::vector<std::string> argv = launch.argv;
    std::vector<char*> args = Pointers(argv);
    pid_t pid = fork();
    // The parent leaves here with the child's pid, or -1; everything below runs in the child.
    if (pid != 0) return pid;
    for (const std::string& name : launch.unset) unsetenv(name.c_str());
    // putenv keeps the pointer itself, hence the copy. Setting after unsetting lets a name in both
    // lists end up set.
    for (const std::string& assignment : launch.set) putenv(strdup(assignment.c_str()));
    if (!launch.output.empty()) {
        int out = open(launch.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
    }
    execvp(args[0], args.data());
    _exit(127);
}

// Polls every 200 microseconds, and at least once even with a zero timeout. A finished child is
// reaped here, so a later call for the same pid finds no child and reports status -1.
Exit WaitExit(pid_t pid, int64_t timeoutNs)
{
    int64_t deadline = NowNs() + timeoutNs;
    for (;;) {
        int status = 0;
        rusage usage = {};
        pid_t got = wait4(pid, &status, WNOHANG, &usage);
        if (got == pid) return Exit{true, status, usage.ru_maxrss};
        if (got < 0 && errno != EINTR) return Exit{true, -1, 0};
        if (NowNs() >= deadline) return Exit{false, 0, 0};
        SleepNs(200000);
    }
}

Exit Kill(pid_t pid)
{
    kill(pid, SIGKILL);
    return WaitExit(pid, 10000000000LL);
}

PresentLog::~PresentLog()
{
    if (file_ >= 0) close(file_);
    if (notify_ >= 0) close(notify_);
}

// The file must exist before inotify can watch it. The non-blocking descriptor lets Next empty the
// event queue without getting stuck.
bool PresentLog::Open(const std::string& path)
{
    path_ = path;
    int created = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (created < 0) return false;
    close(created);
    file_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    notify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    return file_ >= 0 && notify_ >= 0 && inotify_add_watch(notify_, path.c_str(), IN_MODIFY) >= 0;
}

bool PresentLog::ReadLine(Present& p)
{
    char buffer[4096];
    ssize_t n;
    while ((n = read(file_, buffer, sizeof buffer)) > 0) pending_.append(buffer, static_cast<size_t>(n));
    // A line still being written has no newline yet and stays in pending_ for the next call.
    size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    long long ns = 0;
    int shm = 0;
    p = Present{};
    if (sscanf(line.c_str(), "present %lld rects %d pixels %lld image %dx%d shm %d", &ns, &p.rects, &p.pixels,
               &p.width, &p.height, &shm) != 6)
        return false;
    p.ns = ns;
    p.shm = shm != 0;
    // The began field is optional; without it p.began stays 0.
    const char* began = strstr(line.c_str(), " began ");
    long long beganNs = 0;
    if (began && sscanf(began, " began %lld", &beganNs) == 1) p.began = beganNs;
    return true;
}

// Reads before it waits, so a line already logged returns at once. Events are discarded before the
// next read, never after it: a line appended later raises a new event and is not missed.
bool PresentLog::Next(Present& p, int64_t timeoutNs)
{
    int64_t deadline = NowNs() + timeoutNs;
    for (;;) {
        if (ReadLine(p)) return true;
        int64_t left = deadline - NowNs();
        if (left <= 0) return false;
        pollfd fd = {notify_, POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::max<int64_t>(1, left / 1000000)));
        char events[4096];
        while (read(notify_, events, sizeof events) > 0) {
        }
    }
}

std::vector<Present> PresentLog::Drain()
{
    std::vector<Present> all;
    Present p;
    while (ReadLine(p)) all.push_back(p);
    return all;
}

// Sorts its own copy. An even count gives the mean of the middle two; an empty sample gives 0.
double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile(std::vector<double> v, double percent)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For 50 percent of five values, 2.5 rounds up to rank 3, the element at index 2. The clamp
    // below makes 0 percent the minimum.
    size_t rank = static_cast<size_t>(std::ceil(percent / 100 * v.size()));
    return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
}
