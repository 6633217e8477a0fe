// The headless backend behaves as a display: its pictures show what the layer
// presented to it, never what happens to lie in the layer's memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backend/headless.h"
#include "layer_fixture.h"
#include "png_file.h"
#include "user/surface.h"

namespace {

LRESULT CALLBACK WhiteProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// A white window with a 100 x 50 client area on the headless layer.
HWND WhiteWindow()
{
    UseHeadlessLayer();
    const char* cls = TestWindowClass("HeadlessDisplayTest", WhiteProc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    return CreateWindowExA(0, cls, "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 116, 89, NULL, NULL, NULL, NULL);
}

// Runs a `shot` command as the script would and reads the picture back.
std::vector<uint32_t> Shot(const std::string& name, int* width, int* height)
{
    ScriptCommand c = {};
    c.op = ScriptCommand::Shot;
    c.line = 1;
    c.text = testing::TempDir() + name;
    HeadlessQueueCommand(c);
    ActiveBackend->WaitEvents();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(ReadPng(c.text, pixels, *width, *height));
    std::remove(c.text.c_str());
    return pixels;
}

TEST(HeadlessDisplay, ShotsShowWhatWasPresented)
{
    HWND w = WhiteWindow();
    DrainMessages();  // painted white, not yet presented
    int width = 0, height = 0;
    std::vector<uint32_t> before = Shot("before.png", &width, &height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before[0] & 0xFFFFFF, 0xFFFFFFu);

    PresentAllWindows();
    std::vector<uint32_t> after = Shot("after.png", &width, &height);
    ASSERT_EQ(after.size(), static_cast<size_t>(100 * 50));
    for (uint32_t p : after) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);

    // Drawn again without a present: the display still shows white.
    HDC dc = GetDC(w);
    RECT r = {0, 0, 100, 50};
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(w, dc);
    std::vector<uint32_t> again = Shot("again.png", &width, &height);
    EXPECT_EQ(again, after);
    DestroyWindow(w);
}

// A new size's framebuffer may take the old one's memory, but what was
// presented at the old size is not shown at the new one.
TEST(HeadlessDisplay, ANewSizeShowsNothingUntilPresented)
{
    HWND w = WhiteWindow();
    DrainMessages();
    PresentAllWindows();
    const struct {
        int width, height;  // the new client size
    } sizes[] = {{92, 40}, {100, 50}, {60, 30}, {120, 60}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        MoveWindow(w, 0, 0, size.width + 16, size.height + 39, TRUE);
        DrainMessages();
        int width = 0, height = 0;
        std::vector<uint32_t> shown = Shot("resized.png", &width, &height);
        ASSERT_EQ(width, size.width);
        ASSERT_EQ(height, size.height);
        for (uint32_t p : shown) ASSERT_NE(p & 0xFFFFFF, 0xFFFFFFu);
        PresentAllWindows();
        shown = Shot("presented.png", &width, &height);
        for (uint32_t p : shown) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    }
    DestroyWindow(w);
}

}  // namespace
