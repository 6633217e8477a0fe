// Faults at the program's edges, each played against the real program on
// the headless backend: scripts of ten megabytes of noise, and a mouse
// button held down while the window is closed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

#include "headless_run.h"

namespace {

const size_t TenMegabytes = 10 << 20;

std::string TestDir() { return TestFolder(FAULTS_WORK_DIR); }

std::string Path(const std::string& name) { return TestDir() + "/" + name; }

HeadlessRun RunScript(const std::string& scriptPath) { return RunHeadless(BUSOLKA_BINARY, scriptPath, TestDir()); }

HeadlessRun RunProgram(const std::string& script)
{
    static int counter;
    std::string path = Path("script" + std::to_string(++counter));
    std::ofstream(path, std::ios::binary) << script;
    return RunScript(path);
}

// The line that the one error message names, or 0 if it names none.
long LineNamed(const std::string& errors, const std::string& scriptPath)
{
    const std::string prefix = "busolka: " + scriptPath + ":";
    if (errors.compare(0, prefix.size(), prefix) != 0) return 0;
    return strtol(errors.c_str() + prefix.size(), nullptr, 10);
}

std::mt19937 Generator() { return std::mt19937(20240611); }

std::string RandomBytes()
{
    std::mt19937 g = Generator();
    std::string s(TenMegabytes, '\0');
    for (char& c : s) c = static_cast<char>(g());
    return s;
}

// Printable words and blanks in lines of up to 80.
std::string RandomLines()
{
    std::mt19937 g = Generator();
    std::string s;
    s.reserve(TenMegabytes);
    while (s.size() < TenMegabytes) s += g() % 40 == 0 ? '\n' : static_cast<char>(' ' + g() % 95);
    return s;
}

// Words of the script language with arguments of every kind, at random.
std::string RandomCommands()
{
    const char* words[] = {"click", "down", "up", "resize", "expose", "close", "answer", "key", "quit",
                           "shot",  "fail", "yes",  "no",     "-1",     "99999", "0",     "1",   "alt+F4"};
    std::mt19937 g = Generator();
    std::string s;
    while (s.size() < TenMegabytes) {
        for (unsigned n = g() % 6; n > 0; --n) s += std::string(words[g() % 18]) + " ";
        s += '\n';
    }
    return s;
}

// Good lines all the way, a malformed one at the end: nothing may run before
// the whole script has been read, not even the first line's shot.
std::string GoodLinesThenABadOne(long& badLine)
{
    std::mt19937 g = Generator();
    std::string s = "shot first.png\n";
    badLine = 1;
    while (s.size() < TenMegabytes) {
        s += "click " + std::to_string(static_cast<int>(g() % 2000) - 500) + " " + std::to_string(static_cast<int>(g() % 2000) - 500) + "\n";
        ++badLine;
    }
    ++badLine;
    return s + "click 1\n";
}

long LineCount(const std::string& s) { return static_cast<long>(std::count(s.begin(), s.end(), '\n')) + 1; }

TEST(ScriptFaults, TenMegabytesOfNoiseStopAtTheLineAtFault)
{
    long badLine = 0;
    const struct {
        const char* name;
        std::string script;
        long line;  // the line at fault, or 0 if any line of the script will do
    } cases[] = {
        {"random bytes", RandomBytes(), 0},
        {"random printable lines", RandomLines(), 0},
        {"random commands", RandomCommands(), 0},
        {"NUL bytes", std::string(TenMegabytes, '\0'), 1},
        {"one line without an end", std::string(TenMegabytes, 'x'), 1},
        {"good lines, then a bad one", GoodLinesThenABadOne(badLine), badLine},
    };
    for (const auto& c : cases) {
        std::string path = Path(std::string(c.name) + ".script");
        std::ofstream(path, std::ios::binary) << c.script;
        HeadlessRun r = RunScript(path);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.errors.substr(0, 200);
        long line = LineNamed(r.errors, path);
        if (c.line)
            EXPECT_EQ(line, c.line) << c.name << ": " << r.errors.substr(0, 200);
        else
            EXPECT_TRUE(line >= 1 && line <= LineCount(c.script)) << c.name << ": " << r.errors.substr(0, 200);
        // One line that says what is wrong, not the script read back.
        EXPECT_LT(r.errors.size(), 200u) << c.name;
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << c.name;
        // No figure of time: a check that hangs, or grows faster than the
        // script (ten million lines), outlasts RunHeadless's limit and is
        // killed, which the exit code above rejects.
    }
    EXPECT_NE(access(Path("first.png").c_str(), F_OK), 0) << "a line ran before the script was checked";
}

// A press on a button of the bar takes the mouse capture; closing the
// window before the release must still leave the Exit box its clicks.
TEST(InputFaults, AButtonHeldWhileTheWindowClosesLeavesTheExitBoxItsClicks)
{
    const struct {
        const char* script;
        int exitCode;
    } cases[] = {
        {"down 70 15\nkey alt+F4\nup 70 15\nanswer yes\n", 0},
        {"down 210 15\nclose\nanswer yes\n", 0},
        // No: the program runs on, and the late release clicks nothing.
        {"down 350 15\nclose\nanswer no\nup 350 15\nclose\nanswer yes\n", 0},
        {"down 350 15\nclose\nanswer no\nquit 7\n", 7},
    };
    for (const auto& c : cases) {
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.errors;
    }
}

// A fault planted in copies of the program and of the fuzz target (a drag to
// (7, 7) aborts): the script the fuzz target writes as it plays the input
// makes the program abort the same way, and without its moves it would not.
TEST(ReplayFaults, APlantedFaultReplaysFromTheFuzzTargetsScript)
{
    // down 50 50, then move 7 7, at the client size every fuzz input starts at.
    const std::string input = std::string("\x02\x00\x00\x3a\x00\x00\x3a\x04\x00\x00\x0f\x00\x00\x0f", 14);
    const std::string inputPath = Path("planted.input"), scriptPath = Path("planted.script");
    std::ofstream(inputPath, std::ios::binary) << input;
    const std::string command = "BUSOLKA_FUZZ_SCRIPT='" + scriptPath + "' '" PLANTED_FUZZ_REPLAY "' '" + inputPath +
                                "' 2>'" + Path("fuzz.err") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT) << ReadWholeFile(Path("fuzz.err"));
    EXPECT_NE(ReadWholeFile(Path("fuzz.err")).find("planted fault: a drag to (7, 7)"), std::string::npos);
    const std::string script = ReadWholeFile(scriptPath);
    EXPECT_NE(script.find("\nmove 7 7\n"), std::string::npos) << script;

    HeadlessRun replay = RunHeadless(PLANTED_BINARY, scriptPath, TestDir());
    EXPECT_EQ(replay.exitCode, 128 + SIGABRT) << script << replay.errors;
    EXPECT_NE(replay.errors.find("planted fault: a drag to (7, 7)"), std::string::npos) << replay.errors;

    // As the fuzz target printed moves before, as comments: no fault, and the script runs out.
    std::string commented = script;
    for (size_t at = commented.find("\nmove "); at != std::string::npos; at = commented.find("\nmove ", at + 3))
        commented.replace(at, 1, "\n# ");
    HeadlessRun withoutMoves = RunProgram(commented);
    EXPECT_EQ(withoutMoves.exitCode, 124) << commented << withoutMoves.errors;
}

// The paint checks let a procedure's paints through once one like them has
// passed; a DC that forgets its visible region after the first nine beads
// of a paint must still be caught.
TEST(ReplayFaults, APaintOutsideTheUpdateRegionLateInAPaintStopsTheFuzzTarget)
{
    // expose 2 35 20 20: the update region holds none of the later beads.
    const std::string input = std::string("\x06\x00\x00\x0a\x00\x00\x2b\x00\x00\x14\x00\x00\x14", 13);
    const std::string inputPath = Path("planted_clip.input");
    std::ofstream(inputPath, std::ios::binary) << input;
    const std::string command = "'" PLANTED_CLIP_FUZZ_REPLAY "' '" + inputPath + "' 2>'" + Path("clip.err") + "'";
    const int status = std::system(command.c_str());
    const std::string errors = ReadWholeFile(Path("clip.err"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT) << errors;
    EXPECT_NE(errors.find("outside the update region"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nexpose 2 35 20 20\n"), std::string::npos) << errors;
}

}  // namespace
