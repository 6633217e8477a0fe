// The window procedure's message handling, checked as call sequences.
#include <gtest/gtest.h>

#include "abacus/abacus.h"
#include "app/main_window.h"
#include "layer_fixture.h"
#include "program_window.h"
#include "trace_recorder.h"
#include "user/input.h"

namespace {

struct MainWindowTest : testing::Test {
    HWND window = ProgramMainWindow();
    void TearDown() override { StopRecording(); }
};

// Call names, leaving out the default handling of the background erase that
// BeginPaint sends on the way.
std::vector<std::string> Names(const std::vector<RecordedCall>& calls)
{
    std::vector<std::string> out;
    for (const RecordedCall& c : calls)
        if (!(c.name == "DefWindowProcA" && c.args[1] == WM_ERASEBKGND)) out.push_back(c.name);
    return out;
}

// The last DefWindowProcA call, which is where every message but WM_CLOSE ends.
RecordedCall LastDefault()
{
    std::vector<RecordedCall> calls = CallsNamed({"DefWindowProcA"});
    return calls.empty() ? RecordedCall{} : calls.back();
}

void ExpectPassedOnUnchanged(UINT message, WPARAM wParam, LPARAM lParam)
{
    RecordedCall d = LastDefault();
    ASSERT_EQ(d.args.size(), 4u) << "message " << message;
    EXPECT_EQ(d.args[1], message);
    EXPECT_EQ(d.args[2], static_cast<int64_t>(wParam));
    EXPECT_EQ(d.args[3], lParam);
}

TEST_F(MainWindowTest, StartsRestoredToItsCreatedSize)
{
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 440);
    EXPECT_EQ(r.bottom - r.top, 600);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(MainWindowTest, APaintClearsLaysOutTheBarAndRedraws)
{
    InvalidateRect(window, NULL, TRUE);
    StartRecording();
    UpdateWindow(window);
    StopRecording();
    std::vector<std::string> names =
        Names(CallsNamed({"BeginPaint", "IntersectClipRect", "Rectangle", "MoveWindow", "Polygon", "EndPaint", "DefWindowProcA"}));
    // The program's bracket, then the default handling of the paint.
    std::vector<std::string> expected = {"BeginPaint", "IntersectClipRect", "Rectangle", "MoveWindow", "MoveWindow", "MoveWindow"};
    expected.insert(expected.end(), 90, "Polygon");
    expected.insert(expected.end(), {"EndPaint", "DefWindowProcA", "BeginPaint", "EndPaint"});
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
    // The bar: three buttons of (client width - 1) div 3.
    RECT client;
    GetClientRect(window, &client);
    int w = (client.right - 1) / 3;
    std::vector<std::string> moves = Describe(CallsNamed({"MoveWindow"}));
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_NE(moves[0].find("," + std::to_string(0) + ",0," + std::to_string(w) + ",30,1)"), std::string::npos);
    EXPECT_NE(moves[2].find("," + std::to_string(2 * w) + ",0," + std::to_string(w) + ",30,1)"), std::string::npos);
}

TEST_F(MainWindowTest, EachClickOrCommandTakesOneDeviceContext)
{
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 300)},
        {WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)},  // on no bead: still a redraw
        {WM_COMMAND, MAKEWPARAM(ID_RESET, BN_CLICKED), 0},
        {WM_COMMAND, MAKEWPARAM(ID_ABOUT, 0), 0},
        {WM_COMMAND, MAKEWPARAM(ID_INFO, 0xFFFF), 0},  // the high word is not looked at
        {WM_COMMAND, MAKEWPARAM(ID_ABOUT, 1), 12345},
    };
    for (const auto& c : cases) {
        StartRecording();
        SendMessageA(window, c.message, c.wParam, c.lParam);
        StopRecording();
        EXPECT_EQ(Names(CallsNamed({"GetDC", "ReleaseDC", "UpdateWindow"})),
                  (std::vector<std::string>{"GetDC", "ReleaseDC", "UpdateWindow"}))
            << "message " << c.message << " wParam " << c.wParam;
        EXPECT_EQ(Names(CallsNamed({"BeginPaint"})).size(), 0u);
        ExpectPassedOnUnchanged(c.message, c.wParam, c.lParam);
    }
}

TEST_F(MainWindowTest, ResetClearsTheCountsWhateverTheNotification)
{
    for (WPARAM high : {0u, 1u, 0xFFFFu}) {
        AbacusState.leftCount[3] = 7;
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(ID_RESET, high), 0);
        EXPECT_EQ(AbacusState.leftCount[3], 0) << high;
    }
    StartRecording();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(106, 0), 0);  // not a command of ours: nothing drawn
    StopRecording();
    EXPECT_TRUE(CallsNamed({"GetDC"}).empty());
}

TEST_F(MainWindowTest, OtherMessagesGoOnUnchanged)
{
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 20)},
        {WM_KEYDOWN, 'A', 0x1E0001},
        {WM_USER + 7, static_cast<WPARAM>(-1), -2},
        {WM_SIZE, 0, MAKELPARAM(424, 561)},
    };
    for (const auto& c : cases) {
        StartRecording();
        SendMessageA(window, c.message, c.wParam, c.lParam);
        StopRecording();
        ExpectPassedOnUnchanged(c.message, c.wParam, c.lParam);
    }
}

TEST_F(MainWindowTest, OnlyTheLowWordOfTheMessageChoosesTheHandling)
{
    StartRecording();
    SendMessageA(window, 0x1000F, 0, 0);  // handled as WM_PAINT
    StopRecording();
    EXPECT_EQ(Names(CallsNamed({"BeginPaint", "MoveWindow", "EndPaint"})),
              (std::vector<std::string>{"BeginPaint", "MoveWindow", "MoveWindow", "MoveWindow", "EndPaint"}));
    EXPECT_EQ(LastDefault().args[1], 0x1000F);  // passed on as it came
}

void QueueKey(unsigned vk, unsigned ch)
{
    UserKey(nullptr, vk, ch, true, false, false);
    UserKey(nullptr, vk, ch, false, false, false);
}

TEST_F(MainWindowTest, CloseAsksAndNoKeepsRunning)
{
    AbacusState.leftCount[1] = 4;
    QueueKey('N', 'n');
    StartRecording();
    LRESULT r = SendMessageA(window, WM_CLOSE, 0, 0);
    StopRecording();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Describe(CallsNamed({"MessageBoxA"})).size(), 1u);
    EXPECT_TRUE(CallsNamed({"PostQuitMessage"}).empty());
    for (const RecordedCall& d : CallsNamed({"DefWindowProcA"})) EXPECT_NE(d.args[1], WM_CLOSE);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_EQ(AbacusState.leftCount[1], 4);
}

TEST_F(MainWindowTest, CloseAndYesPostsTheQuit)
{
    QueueKey('Y', 'y');
    StartRecording();
    LRESULT r = SendMessageA(window, WM_CLOSE, 0, 0);
    StopRecording();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Describe(CallsNamed({"PostQuitMessage"})), (std::vector<std::string>{"PostQuitMessage(0)"}));
    for (const RecordedCall& d : CallsNamed({"DefWindowProcA"})) EXPECT_NE(d.args[1], WM_CLOSE);
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_TRUE(IsWindow(window));  // the window is left to the end of the process
}

}  // namespace
