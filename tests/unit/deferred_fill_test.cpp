// A large fill waits until something is drawn over its rows: whatever is
// drawn after it, in whatever order, the pixels must be those of the fill
// written at once. The reference draws the same fill as one-row rectangles,
// each too small to wait.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <vector>

#include "dib_section.h"
#include "theme/ui_text.h"

namespace {

// Large enough for the fill to wait.
const int Size = 2100;

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    uint32_t* bits;
};

Canvas Open()
{
    Canvas c;
    c.dc = CreateCompatibleDC(NULL);
    c.bitmap = CreateTopDownDib(c.dc, Size, Size, &c.bits);
    SelectObject(c.dc, c.bitmap);
    for (int i = 0; i < Size * Size; ++i) c.bits[i] = 0x123456;
    return c;
}

// The fill of Rectangle(10, 20, 2095, 2090) with a black brush and no pen.
void FillAtOnce(HDC dc) { Rectangle(dc, 10, 20, 2095, 2090); }

void FillByRows(HDC dc)
{
    for (int y = 20; y < 2089; ++y) Rectangle(dc, 10, y, 2095, y + 2);
}

std::vector<uint32_t> Draw(const std::function<void(HDC)>& fill, const std::function<void(HDC)>& after)
{
    Canvas c = Open();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    fill(c.dc);
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
    after(c.dc);
    GdiFlush();
    std::vector<uint32_t> pixels(c.bits, c.bits + Size * Size);
    DeleteDC(c.dc);
    DeleteObject(c.bitmap);
    DeleteObject(pen);
    DeleteObject(brush);
    return pixels;
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

TEST(DeferredFill, DrawingOverAWaitingFillGivesThePixelsOfTheFillWrittenFirst)
{
    const struct {
        const char* what;
        std::function<void(HDC)> after;
    } cases[] = {
        {"nothing", [](HDC) {}},
        {"upright lines across every row, then spans", [](HDC dc) {
             Line(dc, 10, 15, 10, 2095);
             Line(dc, 2094, 2095, 2094, 15);
             for (int y = 40; y < 2080; y += 137) Line(dc, 0, y, Size, y);
         }},
        {"more single pixels on a row than are kept", [](HDC dc) {
             for (int x = 30; x < 60; x += 3) Line(dc, x, 100, x + 1, 100);
             Line(dc, 0, 100, 5, 100);
         }},
        {"one pixel drawn twice over a waiting row", [](HDC dc) {
             Line(dc, 50, 40, 50, 60);
             SelectObject(dc, GetStockObject(WHITE_PEN));
             Line(dc, 50, 50, 50, 55);
         }},
        {"steep and shallow lines, then a polygon over them", [](HDC dc) {
             Line(dc, 12, 25, 2090, 2080);
             Line(dc, 2090, 30, 20, 2085);
             const POINT body[] = {{40, 150}, {1200, 120}, {2080, 1200}, {120, 1960}};
             Polygon(dc, body, 4);
         }},
        {"a second large fill while the first waits", [](HDC dc) {
             Line(dc, 100, 10, 100, 2090);
             Rectangle(dc, 5, 8, 2098, 2099);
             Line(dc, 20, 150, 2000, 150);
         }},
        {"UI text blended over waiting rows", [](HDC dc) {
             DrawUiTextInDc(dc, 30, 60, "Закончить работу?", RGB(255, 255, 0));
             Line(dc, 20, 55, 200, 55);
         }},
        {"a large FillRect while the fill waits", [](HDC dc) {
             Line(dc, 100, 10, 100, 2090);
             RECT r = {3, 7, 2097, 2096};
             FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
             Line(dc, 20, 150, 2000, 150);
         }},
        {"a pixel read in the middle", [](HDC dc) {
             Line(dc, 70, 30, 70, 2000);
             EXPECT_EQ(GetPixel(dc, 150, 150), RGB(0, 0, 0));
             EXPECT_EQ(GetPixel(dc, 70, 150), RGB(255, 0, 0));
             Line(dc, 60, 150, 80, 150);
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> waited = Draw(FillAtOnce, c.after);
        std::vector<uint32_t> written = Draw(FillByRows, c.after);
        int differing = 0;
        for (size_t i = 0; i < waited.size(); ++i) differing += waited[i] != written[i];
        EXPECT_EQ(differing, 0) << c.what;
    }
}

// A bitmap deleted, or a DC let go, with its fill still waiting.
TEST(DeferredFill, LettingGoOfAWaitingFill)
{
    Canvas c = Open();
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(c.dc, 0, 0, Size, Size);
    DeleteDC(c.dc);  // the DC let go: the surface is complete
    EXPECT_EQ(c.bits[Size * 100 + 100], 0u);
    HDC dc = CreateCompatibleDC(NULL);
    SelectObject(dc, c.bitmap);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 0, 0, Size, Size);
    uint32_t* other = nullptr;
    HBITMAP second = CreateTopDownDib(dc, 8, 8, &other);
    SelectObject(dc, second);  // selecting another bitmap completes the first
    EXPECT_EQ(c.bits[Size * 100 + 100], 0xFFFFFFu);
    SelectObject(dc, c.bitmap);
    DeleteDC(dc);
    DeleteObject(second);
    DeleteObject(c.bitmap);
}

}  // namespace
