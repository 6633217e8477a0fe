// The real program on the headless backend, driven by scripts as a user
// would drive it. Its pictures are checked against the same drawing code run
// in this process into an off-screen surface.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "lettering/info_pages.h"
#include "headless_run.h"
#include "offscreen_surface.h"
#include "png_file.h"

namespace {

// The client area of the 440x600 window as it starts.
const int StartWidth = 424, StartHeight = 561;

// Each test has a folder of its own, since ctest runs them side by side.
std::string TestDir() { return TestFolder(E2E_WORK_DIR); }

std::string Path(const std::string& name) { return TestDir() + "/" + name; }

// Runs the program with a script (or with BUSOLKA_SCRIPT naming `scriptPath`).
HeadlessRun RunProgram(const std::string& script, const std::string& scriptPath = "")
{
    static int counter;
    std::string path = scriptPath;
    if (path.empty()) {
        path = Path("run" + std::to_string(++counter) + ".script");
        std::ofstream(path, std::ios::binary) << script;
    }
    return RunHeadless(BUSOLKA_BINARY, path, TestDir());
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Picture Shot(const std::string& name)
{
    Picture p;
    EXPECT_TRUE(ReadPng(Path(name), p.pixels, p.width, p.height)) << name;
    return p;
}

// What the drawing code draws into a client area of this size.
Picture Expected(int width, int height, const std::function<void()>& draw)
{
    OffscreenSurface s = OpenOffscreen(width, height);
    ClearDrawingArea();
    draw();
    GdiFlush();
    Picture p{width, height, std::vector<uint32_t>(s.pixels, s.pixels + static_cast<size_t>(width) * height)};
    CloseOffscreen(s);
    return p;
}

Picture ExpectedAbacus(int width, int height, std::initializer_list<int32_t> counts)
{
    int wire = 1;
    for (int32_t c : counts) AbacusState.leftCount[wire++] = c;
    Picture p = Expected(width, height, RedrawAbacus);
    ResetAbacus();
    return p;
}

// Compares the drawing area, below the button bar; writes both and a diff on a mismatch.
void ExpectSameDrawingArea(const Picture& actual, const Picture& expected, const std::string& name)
{
    ASSERT_EQ(actual.width, expected.width) << name;
    ASSERT_EQ(actual.height, expected.height) << name;
    int differing = 0;
    std::vector<uint32_t> diff(actual.pixels.size(), 0);
    for (int y = ButtonBarHeight; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            size_t i = static_cast<size_t>(y) * actual.width + x;
            if (actual.pixels[i] != expected.pixels[i]) {
                ++differing;
                diff[i] = 0xFF0000;
            }
        }
    if (differing) {
        WritePng(Path(name + "_actual.png"), actual.pixels.data(), actual.width, actual.height, actual.width);
        WritePng(Path(name + "_expected.png"), expected.pixels.data(), expected.width, expected.height, expected.width);
        WritePng(Path(name + "_diff.png"), diff.data(), actual.width, actual.height, actual.width);
    }
    EXPECT_EQ(differing, 0) << name << ": pictures written to " << TestDir();
}

struct HeadlessE2E : testing::Test {};

TEST_F(HeadlessE2E, StartPicture)
{
    HeadlessRun r = RunProgram("shot start.png\nquit 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ExpectSameDrawingArea(Shot("start.png"), ExpectedAbacus(StartWidth, StartHeight, {}), "start");
}

TEST_F(HeadlessE2E, ClicksMoveBeadsAndZeroRestoresTheStart)
{
    // 424x561: beadWidth 27, rowHeight 46, y0 86; wire 3 lies at y 224.
    // x 10 + 12 * 27 is boundary 12 of the right group: seven beads come over.
    HeadlessRun r = RunProgram("click 334 224\nshot clicked.png\nclick 70 15\nshot reset.png\nquit 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ExpectSameDrawingArea(Shot("clicked.png"), ExpectedAbacus(StartWidth, StartHeight, {0, 0, 7}), "clicked");
    ExpectSameDrawingArea(Shot("reset.png"), ExpectedAbacus(StartWidth, StartHeight, {}), "reset");
}

TEST_F(HeadlessE2E, ResizeLaysTheAbacusOutAnew)
{
    HeadlessRun r = RunProgram("click 334 224\nresize 800 600\nshot resized.png\nresize 331 77\nshot small.png\nquit 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ExpectSameDrawingArea(Shot("resized.png"), ExpectedAbacus(800, 600, {0, 0, 7}), "resized");
    ExpectSameDrawingArea(Shot("small.png"), ExpectedAbacus(331, 77, {0, 0, 7}), "small");
}

TEST_F(HeadlessE2E, PagesAndTheAbacusReplaceEachOther)
{
    // The bar is three buttons of 141 pixels; a click on the page's area is a click on the abacus.
    HeadlessRun r = RunProgram("click 210 15\nshot about.png\nclick 350 15\nshot info.png\nclick 5 224\nshot back.png\nquit 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    ExpectSameDrawingArea(Shot("about.png"), Expected(StartWidth, StartHeight, DrawAboutPage), "about");
    ExpectSameDrawingArea(Shot("info.png"), Expected(StartWidth, StartHeight, DrawInfoPage), "info");
    ExpectSameDrawingArea(Shot("back.png"), ExpectedAbacus(StartWidth, StartHeight, {}), "back");
}

// Uncovering part of a page repaints the abacus there only.
TEST_F(HeadlessE2E, AnExposedPartOfAPageShowsTheAbacus)
{
    HeadlessRun r = RunProgram("click 210 15\nexpose 100 200 150 120\nshot exposed.png\nquit 0\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    Picture expected = Expected(StartWidth, StartHeight, DrawAboutPage);
    Picture abacus = ExpectedAbacus(StartWidth, StartHeight, {});
    for (int y = 200; y < 320; ++y)
        for (int x = 100; x < 250; ++x) expected.pixels[y * StartWidth + x] = abacus.pixels[y * StartWidth + x];
    ExpectSameDrawingArea(Shot("exposed.png"), expected, "exposed");
}

TEST_F(HeadlessE2E, ClosingAsksFirst)
{
    const struct {
        const char* script;
        int exitCode;
    } cases[] = {
        {"click 334 224\nclose\nanswer no\nshot after-no.png\nquit 5\n", 5},  // No: runs on unchanged
        {"close\nanswer yes\nshot never.png\n", 0},
        {"key alt+F4\nanswer yes\n", 0},
        {"close\nkey Tab\nkey Return\nquit 6\n", 6},  // Tab moves to No
        {"close\nkey y\n", 0},
    };
    for (const auto& c : cases) {
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.errors;
    }
    ExpectSameDrawingArea(Shot("after-no.png"), ExpectedAbacus(StartWidth, StartHeight, {0, 0, 7}), "after-no");
    EXPECT_NE(access(Path("never.png").c_str(), F_OK), 0);
}

// The composed screen's frame acts where it is drawn. The main window opens
// at the layer's default place, (40, 40), 440x600: its caption buttons lie in
// rows 50..67, close at columns 436..469, maximize 400..433; maximized, the
// caption runs along the screen's top and restore lies at 952..985, rows 2..19.
TEST_F(HeadlessE2E, TheScreensFrameActsWhereItIsDrawn)
{
    const struct {
        const char* script;
        int exitCode;
    } cases[] = {
        {"click-screen 453 59\nanswer yes\n", 0},  // close: the Exit box
        {"click-screen 250 59\nshot bare.png\nquit 3\n", 3},  // the bare caption: nothing
        {"click-screen 417 59\nshot maximized.png\nclick-screen 969 11\nshot restored.png\nquit 4\n", 4},
        {"double-click-screen 250 59\nshot twice.png\nquit 5\n", 5},
        // Let go off the close box: no Exit box to answer, a script error.
        {"down-screen 453 59\nmove-screen 453 300\nup-screen 453 300\nanswer yes\n", 2},
    };
    for (const auto& c : cases) {
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.errors;
    }
    const struct {
        const char* name;
        int width, height;
    } shots[] = {
        {"bare.png", StartWidth, StartHeight},
        {"maximized.png", 1024, 768 - 23},
        {"restored.png", StartWidth, StartHeight},
        {"twice.png", 1024, 768 - 23},
    };
    for (const auto& s : shots) {
        Picture p = Shot(s.name);
        EXPECT_EQ(p.width, s.width) << s.name;
        EXPECT_EQ(p.height, s.height) << s.name;
    }
}

// The box's buttons speak the locale's language, and their mnemonics follow:
// Д and Н in Russian, Y and N otherwise.
TEST_F(HeadlessE2E, TheExitBoxAnswersInTheLocalesLanguage)
{
    const struct {
        const char* locale;  // LC_ALL
        const char* script;
        int exitCode;
    } cases[] = {
        {"ru_RU.UTF-8", "close\nkey Cyrillic_de\n", 0},           // Да
        {"ru_RU.UTF-8", "close\nkey Cyrillic_EN\nquit 7\n", 7},   // Нет, with Shift's letter
        {"ru_RU.UTF-8", "close\nkey y\nkey n\nanswer no\nquit 8\n", 8},  // not the English keys
        {"ru", "close\nkey Cyrillic_de\n", 0},
        {"en_US.UTF-8", "close\nkey Cyrillic_de\nkey n\nquit 9\n", 9},  // д is nothing, n is No
        {"C", "close\nkey y\n", 0},
    };
    const char* saved = getenv("LC_ALL");
    std::string kept = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.locale << ": " << c.script << r.errors;
    }
    if (saved)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(HeadlessE2E, ExitCodes)
{
    const struct {
        const char* script;
        int exitCode;
        const char* message;  // part of what it says on stderr, or "" for silence
    } cases[] = {
        {"quit 300\n", 44, ""},  // the quit code modulo 256
        {"quit -1\n", 255, ""},
        {"fail RegisterClassA\nshot-screen never.png\n", 255, ""},
        {"click 10 10\n", 124, "ended"},  // the script ran out
        {"", 124, "ended"},
    };
    for (const auto& c : cases) {
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
        if (*c.message)
            EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        else
            EXPECT_EQ(r.errors, "") << c.script;
    }
    EXPECT_NE(access(Path("never.png").c_str(), F_OK), 0);
}

TEST_F(HeadlessE2E, OutOfMemoryShowsTheRuntimeErrorBox)
{
    HeadlessRun r = RunProgram("fail HeapAlloc\nshot-screen error.png\nkey Return\n");
    EXPECT_EQ(r.exitCode, 203) << r.errors;
    // The box stands alone on the desktop: no main window was made.
    Picture screen = Shot("error.png");
    int face = 0;
    for (uint32_t p : screen.pixels) face += p == 0xD4D0C8;
    EXPECT_GT(face, 1000);
    EXPECT_LT(face, 100000);
}

TEST_F(HeadlessE2E, MalformedScriptsNameTheLine)
{
    const struct {
        std::string script;
        const char* where;
    } cases[] = {
        {"bogus\n", ":1:"},
        {"# comment\n\nclick 1\n", ":3:"},
        {"click a b\n", ":1:"},
        {"click 1 2\nscreen 100 100\n", ":2:"},  // screen must come first
        {"answer maybe\n", ":1:"},
        {"key NoSuchKey\n", ":1:"},
        {"resize -1 5\n", ":1:"},
        {"click 99999 1\n", ":1:"},
        {"quit 99999999999\n", ":1:"},
        {"fail Something\n", ":1:"},
        {"shot\n", ":1:"},
        {std::string("click 1 2\nclick \0 3\n", 20), ":2:"},
        {"click 1 2\nanswer yes\n", ":2:"},  // no box is open
    };
    for (const auto& c : cases) {
        HeadlessRun r = RunProgram(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.errors.find(c.where), std::string::npos) << c.script << " said: " << r.errors;
    }
}

TEST_F(HeadlessE2E, UnreadableScripts)
{
    const std::string cases[] = {Path("no-such-script"), TestDir()};
    for (const std::string& path : cases) {
        HeadlessRun r = RunProgram("", path);
        EXPECT_EQ(r.exitCode, 2) << path;
        EXPECT_NE(r.errors.find(":0:"), std::string::npos) << r.errors;
    }
}

// The committed screenshots still show what the program draws.
TEST_F(HeadlessE2E, CommittedScreenshotsAreCurrent)
{
    for (const char* name : {"start", "value", "about", "info"}) {
        std::string script = ReadWholeFile(std::string(DOCS_DIR) + "/screenshots/" + name + ".script");
        HeadlessRun r = RunProgram(script);
        EXPECT_EQ(r.exitCode, 0) << name << r.errors;
        Picture committed;
        ASSERT_TRUE(ReadPng(std::string(DOCS_DIR) + "/" + name + ".png", committed.pixels, committed.width, committed.height));
        ExpectSameDrawingArea(Shot(std::string(name) + ".png"), committed, std::string("docs-") + name);
    }
}

}  // namespace
