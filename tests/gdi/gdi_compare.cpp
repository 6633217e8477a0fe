// Runs the scene program built against our layer and the one built for
// Windows (under Wine) with the same seed, and requires every case to have
// the same pixels. A differing case is dumped from both sides and written as
// expected (Wine), actual (ours) and diff pictures.
//
//   gdi_compare --ours PROGRAM --windows PROGRAM.exe --wine WINE --out DIR [--seed N] [--random N] [--each LABEL]
//
// With --each, one line is printed for each sequence of cases (the names
// up to their last '/'): LABEL: NAME CASES cases, differing cases N.
//
// The seed comes from --seed, else GDI_SEED, else the clock. The number of
// random cases comes from --random, else GDI_RANDOM_CASES, else the scene
// program's default.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "picture_dump.h"
#include "png_file.h"

extern char** environ;

namespace {

struct Options {
    std::string ours, windows, wine, out, random, each;
    unsigned long long seed = 0;
};

// Pictures of at most this many differing cases are written.
const int MaxPictures = 8;

// Starts args[0] with its output in outPath and, if errPath is given, its
// errors in errPath.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath = "")
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status of the child, or -1 if it did not exit normally.
int Wait(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> OursCommand(const Options& o, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {o.ours};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

std::vector<std::string> WindowsCommand(const Options& o, const std::vector<std::string>& args)
{
    std::vector<std::string> command = {o.wine, o.windows};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Wine's messages go to a file: the wine server it starts outlives the run
// and would hold on to our error stream.
std::string WineLog(const std::string& windowsOut) { return windowsOut + ".err"; }

// The scene programs list each case as soon as it is drawn, so the last line
// names the case before a crash.
std::string LastLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

// Runs both sides at once; false if either failed.
bool RunBoth(const Options& o, const std::vector<std::string>& args, const std::string& oursOut,
             const std::string& windowsOut)
{
    pid_t ours = Spawn(OursCommand(o, args), oursOut);
    pid_t windows = Spawn(WindowsCommand(o, args), windowsOut, WineLog(windowsOut));
    int oursStatus = Wait(ours), windowsStatus = Wait(windows);
    if (oursStatus != 0)
        fprintf(stderr, "gdi_compare: %s failed (status %d) after: %s\n", o.ours.c_str(), oursStatus,
                LastLine(oursOut).c_str());
    if (windowsStatus != 0)
        fprintf(stderr, "gdi_compare: %s %s failed (status %d) after: %s; its messages are in %s\n", o.wine.c_str(),
                o.windows.c_str(), windowsStatus, LastLine(windowsOut).c_str(), WineLog(windowsOut).c_str());
    return oursStatus == 0 && windowsStatus == 0;
}

struct Listing {
    std::vector<std::string> names;
    std::map<std::string, std::string> result;  // "WxH hash" by name
};

// Wine's console output ends its lines with CR LF.
std::string WithoutCr(std::string line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool ReadListing(const std::string& path, Listing& listing)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || WithoutCr(line).rfind("seed ", 0) != 0) return false;
    while (std::getline(in, line)) {
        line = WithoutCr(line);
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        std::string name = line.substr(0, space);
        listing.names.push_back(name);
        listing.result[name] = line.substr(space + 1);
    }
    return true;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str(), out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

std::string FileName(std::string name)
{
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// Dumps one case from both sides and writes its pictures; returns the number
// of differing pixels, or -1 if the case could not be compared.
long ExplainCase(const Options& o, const std::string& dir, const std::string& name)
{
    std::string base = dir + "/" + FileName(name);
    std::string seed = std::to_string(o.seed);
    pid_t ours = Spawn(OursCommand(o, {"--seed", seed, "--dump", name, base + ".ours.raw"}), base + ".calls.txt");
    pid_t windows = Spawn(WindowsCommand(o, {"--seed", seed, "--dump", name, base + ".wine.raw"}), "/dev/null",
                          WineLog(base + ".wine"));
    if (Wait(ours) != 0 || Wait(windows) != 0) return -1;
    Picture expected, actual;
    if (!ReadPictureDump(base + ".wine.raw", expected) || !ReadPictureDump(base + ".ours.raw", actual) ||
        expected.width != actual.width || expected.height != actual.height)
        return -1;
    Picture diff;
    long differing = DiffPictures(expected, actual, diff);
    WriteEnlargedPng(base + "_expected.png", expected);
    WriteEnlargedPng(base + "_actual.png", actual);
    WriteEnlargedPng(base + "_diff.png", diff);
    printf("%s", ReadText(base + ".calls.txt").c_str());
    return differing;
}

std::string KindOf(const std::string& name) { return name.substr(0, name.find('/')); }

unsigned long long ClockSeed()
{
    uint64_t t = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    t ^= t >> 29;
    t *= 0xBF58476D1CE4E5B9ull;
    return (t ^ (t >> 32)) % 1000000000000ull;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    const char* env = getenv("GDI_SEED");
    o.seed = env && *env ? strtoull(env, nullptr, 10) : ClockSeed();
    const char* cases = getenv("GDI_RANDOM_CASES");
    if (cases) o.random = cases;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--ours")
            o.ours = value;
        else if (key == "--windows")
            o.windows = value;
        else if (key == "--wine")
            o.wine = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--seed")
            o.seed = strtoull(value.c_str(), nullptr, 10);
        else if (key == "--random")
            o.random = value;
        else if (key == "--each")
            o.each = value;
        else
            return false;
    }
    return argc % 2 == 1 && !o.ours.empty() && !o.windows.empty() && !o.wine.empty() && !o.out.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        fprintf(stderr, "usage: gdi_compare --ours PROGRAM --windows PROGRAM.exe --wine WINE --out DIR "
                        "[--seed N] [--random N] [--each LABEL]\n");
        return 2;
    }
    // Without a prefix of its own Wine would make one in the home directory.
    const char* prefix = getenv("WINEPREFIX");
    if (!prefix || !*prefix) {
        fprintf(stderr, "gdi_compare: set WINEPREFIX (ctest sets it to <build>/wine-prefix)\n");
        return 2;
    }
    std::string dir = o.out + "/seed-" + std::to_string(o.seed);
    mkdir(o.out.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    printf("gdi_compare: seed %llu (GDI_SEED=%llu repeats this run)\n", o.seed, o.seed);
    fflush(stdout);

    std::vector<std::string> args = {"--seed", std::to_string(o.seed)};
    if (!o.random.empty()) args.insert(args.end(), {"--random", o.random});
    auto started = std::chrono::steady_clock::now();
    if (!RunBoth(o, args, dir + "/ours.txt", dir + "/wine.txt")) return 1;
    Listing ours, wine;
    if (!ReadListing(dir + "/ours.txt", ours) || !ReadListing(dir + "/wine.txt", wine)) {
        fprintf(stderr, "gdi_compare: unreadable listing in %s\n", dir.c_str());
        return 1;
    }
    if (ours.names != wine.names) {
        fprintf(stderr, "gdi_compare: the two programs list different cases (%zu ours, %zu Wine)\n",
                ours.names.size(), wine.names.size());
        return 1;
    }

    std::map<std::string, int> kinds;
    std::vector<std::string> mismatches;
    for (const std::string& name : wine.names) {
        ++kinds[KindOf(name)];
        if (ours.result[name] != wine.result[name]) mismatches.push_back(name);
    }
    if (!o.each.empty()) {
        std::vector<std::string> order;
        std::map<std::string, std::pair<int, int>> counts;  // cases, differing
        for (const std::string& name : wine.names) {
            const std::string sequence = name.substr(0, name.rfind('/'));
            if (!counts.count(sequence)) order.push_back(sequence);
            ++counts[sequence].first;
            counts[sequence].second += ours.result[name] != wine.result[name];
        }
        for (const std::string& sequence : order)
            printf("%s: %s %d cases, differing cases %d\n", o.each.c_str(), sequence.c_str(), counts[sequence].first,
                   counts[sequence].second);
    }
    long differing = 0;
    for (size_t i = 0; i < mismatches.size() && i < static_cast<size_t>(MaxPictures); ++i) {
        long d = ExplainCase(o, dir, mismatches[i]);
        printf("MISMATCH seed %llu case %s: %ld differing pixels (pictures %s/%s_*.png)\n", o.seed,
               mismatches[i].c_str(), d, dir.c_str(), FileName(mismatches[i]).c_str());
        if (d > 0) differing += d;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string figures;
    for (const auto& k : kinds) figures += (figures.empty() ? "" : ", ") + std::to_string(k.second) + " " + k.first;
    if (!mismatches.empty()) {
        printf("gdi_compare: FAILED: %zu of %zu cases differ (%s), seed %llu, %ld differing pixels in the first %d; "
               "repeat with GDI_SEED=%llu\n",
               mismatches.size(), wine.names.size(), figures.c_str(), o.seed, differing,
               std::min<int>(static_cast<int>(mismatches.size()), MaxPictures), o.seed);
        return 1;
    }
    printf("gdi_compare: %zu cases compared (%s), seed %llu, differing pixels 0, %.1f s\n", wine.names.size(),
           figures.c_str(), o.seed, seconds);
    // A passing run leaves nothing behind.
    for (const char* file : {"/ours.txt", "/wine.txt", "/wine.txt.err"}) unlink((dir + file).c_str());
    rmdir(dir.c_str());
    return 0;
}
