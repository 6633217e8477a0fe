// Every pixel the layer writes is reported to the paint observer, which the
// fuzz target uses to check that nothing is painted outside the update
// region: a writer that goes around it hides exactly that fault.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "dib_section.h"
#include "trace.h"
#include "theme/ui_text.h"

namespace {

const uint32_t Background = 0x00406080;

std::vector<RECT> reported;

void Record(const Surface*, const RECT& painted) { reported.push_back(painted); }

struct Writer {
    const char* what;
    int width, height;
    std::function<void(HDC)> draw;
};

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

TEST(PaintObserver, SeesEveryPixelThatChanges)
{
    const POINT body[] = {{3, 2}, {70, 6}, {40, 38}, {1, 30}};
    const Writer writers[] = {
        {"FillRect", 80, 40, [](HDC dc) {
             RECT r = {-5, 3, 60, 30};
             FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
         }},
        {"Rectangle", 80, 40, [](HDC dc) { Rectangle(dc, 2, 2, 70, 35); }},
        {"Rectangle large enough to wait", 2100, 2100, [](HDC dc) { Rectangle(dc, 1, 1, 2099, 2099); }},
        {"Polygon", 80, 40, [&body](HDC dc) { Polygon(dc, body, 4); }},
        {"LineTo", 80, 40, [](HDC dc) {
             Line(dc, 0, 0, 79, 39);
             Line(dc, 5, 30, 75, 4);
         }},
        {"UI text", 80, 40, [](HDC dc) { DrawUiTextInDc(dc, 2, 20, "Закончить", RGB(255, 255, 255)); }},
        {"UI text over a large fill", 2100, 2100, [](HDC dc) {
             Rectangle(dc, 0, 0, 2100, 2100);
             DrawUiTextInDc(dc, 30, 40, "Да", RGB(0, 0, 0));
         }},
    };
    if (UiTextWidth("Да") == 0) GTEST_SKIP() << "no sans-serif font: UI text draws nothing";
    const struct {
        const char* what;
        bool clipped;
    } clips[] = {{"unclipped", false}, {"clipped to (10, 5, 50, 25)", true}};
    for (const Writer& w : writers)
        for (const auto& c : clips) {
            SCOPED_TRACE(std::string(w.what) + ", " + c.what);
            HDC dc = CreateCompatibleDC(NULL);
            uint32_t* bits = nullptr;
            HBITMAP bitmap = CreateTopDownDib(dc, w.width, w.height, &bits);
            HGDIOBJ old = SelectObject(dc, bitmap);
            const size_t count = static_cast<size_t>(w.width) * w.height;
            std::fill_n(bits, count, Background);
            if (c.clipped) IntersectClipRect(dc, 10, 5, 50, 25);
            reported.clear();
            Win32PaintObserver = Record;
            w.draw(dc);
            GdiFlush();
            Win32PaintObserver = nullptr;
            // What was reported, pixel by pixel; it must lie inside the clip.
            const RECT clip = c.clipped ? RECT{10, 5, 50, 25} : RECT{0, 0, w.width, w.height};
            std::vector<bool> seen(count, false);
            for (const RECT& r : reported) {
                ASSERT_TRUE(r.left >= clip.left && r.top >= clip.top && r.right <= clip.right && r.bottom <= clip.bottom)
                    << "reported (" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
                for (LONG y = r.top; y < r.bottom; ++y)
                    for (LONG x = r.left; x < r.right; ++x) seen[static_cast<size_t>(y) * w.width + x] = true;
            }
            size_t changed = 0, unreported = 0;
            for (size_t i = 0; i < count; ++i)
                if (bits[i] != Background) {
                    ++changed;
                    unreported += !seen[i];
                }
            EXPECT_GT(changed, 0u);
            EXPECT_EQ(unreported, 0u) << "of " << changed << " pixels painted";
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(bitmap);
        }
}

}  // namespace
