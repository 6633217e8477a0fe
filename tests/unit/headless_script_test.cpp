// The script language as programs that play the user in-process print it:
// each command's line reads back as the same command, and `move` moves the
// mouse without a button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/headless.h"
#include "layer_fixture.h"
#include "trace.h"

namespace {

TEST(HeadlessScript, EveryCommandsLineReadsBackAsTheSameCommand)
{
    const char* const lines[] = {
        "screen 800 600",          // setup, first only
        "resize 0 16384",          // the size's bounds
        "click -32768 32767",      // the coordinates' bounds
        "down 5 6",
        "up 7 8",
        "move -1 -2",
        "expose -3 4 0 32767",     // an empty width
        "close",
        "answer no",
        "key alt+F4",              // a modifier
        "key shift+Tab",
        "key alt+shift+Return",    // two, in the order ParseKey reads them
        "quit -2147483648",
        "shot a picture.png",      // a file name with a blank
        "shot-screen s.png",
        "fail HeapAlloc",
        "hold the counts",         // a file name with a blank
    };
    for (const char* line : lines) {
        std::vector<ScriptCommand> commands;
        std::string error;
        ASSERT_TRUE(ParseScript(line, commands, error)) << line << ": " << error;
        ASSERT_EQ(commands.size(), 1u) << line;
        EXPECT_EQ(ScriptLine(commands[0]), line);
    }
}

TEST(HeadlessScript, MoveTakesTwoCoordinates)
{
    const char* const bad[] = {"move", "move 1", "move 1 2 3", "move 1 32768", "move x 2"};
    for (const char* line : bad) {
        std::vector<ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(ParseScript(line, commands, error)) << line;
    }
}

std::vector<MSG> mouseMessages;

LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) mouseMessages.push_back(MSG{w, m, wp, lp, 0, {0, 0}});
    return DefWindowProcA(w, m, wp, lp);
}

void Play(const char* line)
{
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(line, commands, error)) << error;
    HeadlessQueueCommand(commands[0]);
    ASSERT_TRUE(HeadlessRunQueuedCommand());
    DrainMessages();
}

TEST(HeadlessScript, MoveMovesTheMouseWithTheButtonsAsTheyAre)
{
    UseHeadlessLayer();
    const char* cls = TestWindowClass("HeadlessScriptMove", RecordingProc);
    HWND w = CreateWindowExA(0, cls, "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 216, 139, NULL, NULL, NULL, NULL);
    DrainMessages();
    mouseMessages.clear();
    Play("move 10 20");
    Play("down 30 40");
    Play("move 50 60");
    Play("up 50 60");
    struct Want {
        UINT message;
        WPARAM keys;
        int x, y;
    };
    const Want want[] = {
        {WM_MOUSEMOVE, 0, 10, 20},
        {WM_MOUSEMOVE, 0, 30, 40}, {WM_LBUTTONDOWN, MK_LBUTTON, 30, 40},
        {WM_MOUSEMOVE, MK_LBUTTON, 50, 60},  // a drag: the button stays down
        {WM_MOUSEMOVE, MK_LBUTTON, 50, 60},  // `up` moves there first, as `down` does
        {WM_LBUTTONUP, 0, 50, 60},
    };
    ASSERT_EQ(mouseMessages.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(mouseMessages[i].message, want[i].message) << i;
        EXPECT_EQ(mouseMessages[i].wParam & MK_LBUTTON, want[i].keys) << i;
        EXPECT_EQ(static_cast<short>(LOWORD(mouseMessages[i].lParam)), want[i].x) << i;
        EXPECT_EQ(static_cast<short>(HIWORD(mouseMessages[i].lParam)), want[i].y) << i;
    }
    DestroyWindow(w);
    DrainMessages();
}

// The observer sees each message before and after its procedure, nested
// where procedures nest.
std::vector<std::string> observed;

void Observe(const MSG& m, bool returned)
{
    if (m.message == WM_USER || m.message == WM_USER + 1)
        observed.push_back(std::string(returned ? "end " : "begin ") + std::to_string(m.message - WM_USER));
}

LRESULT CALLBACK NestingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER) SendMessageA(w, WM_USER + 1, 0, 0);
    return DefWindowProcA(w, m, wp, lp);
}

TEST(MessageObserver, SeesEachProcedureBeginAndEndNested)
{
    UseHeadlessLayer();
    const char* cls = TestWindowClass("MessageObserverNesting", NestingProc);
    HWND w = CreateWindowExA(0, cls, "n", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    observed.clear();
    Win32MessageObserver = Observe;
    SendMessageA(w, WM_USER, 0, 0);
    Win32MessageObserver = nullptr;
    const std::vector<std::string> want = {"begin 0", "begin 1", "end 1", "end 0"};
    EXPECT_EQ(observed, want);
    DestroyWindow(w);
    DrainMessages();
}

}  // namespace
