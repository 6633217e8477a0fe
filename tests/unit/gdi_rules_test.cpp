// The worked examples of the GDI pixel rules, drawn through the layer's GDI
// into a memory DC. In the pictures '.' is untouched, 'P' the pen and 'B' the
// brush; the picture's size is the surface's.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>
#include "dib_section.h"

namespace {

const COLORREF PenColour = RGB(255, 0, 0);
const COLORREF BrushColour = RGB(0, 0, 255);
const uint32_t Background = 0x00406080;

struct RuleExample {
    const char* name;
    void (*draw)(HDC dc);
    std::vector<std::string> picture;
};

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

void NoPen(HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); }

HBRUSH BrushOfExamples()
{
    static HBRUSH brush = CreateSolidBrush(BrushColour);
    return brush;
}

const POINT Triangle[] = {{1, 1}, {9, 1}, {1, 7}};
const POINT Square[] = {{1, 1}, {9, 1}, {9, 7}, {1, 7}};
const POINT Apex[] = {{5, 1}, {9, 7}, {1, 7}};

const RuleExample Examples[] = {
    {"LineHalfSlopeTiesGoUp", [](HDC dc) { Line(dc, 1, 1, 9, 5); },
     {"...........",
      ".PP........",
      "...PP......",
      ".....PP....",
      ".......PP..",
      "...........",
      "..........."}},
    {"LineReversedDropsTheOtherEnd", [](HDC dc) { Line(dc, 9, 5, 1, 1); },
     {"...........",
      "..P........",
      "...PP......",
      ".....PP....",
      ".......PP..",
      ".........P.",
      "..........."}},
    {"LineYMajorTiesGoLeft", [](HDC dc) { Line(dc, 1, 1, 4, 7); },
     {".......",
      ".P.....",
      ".P.....",
      "..P....",
      "..P....",
      "...P...",
      "...P...",
      "......."}},
    {"LineClipMovesNoPixel",
     [](HDC dc) {
         IntersectClipRect(dc, 3, 0, 7, 7);
         Line(dc, 1, 1, 9, 5);
     },
     {"...........",
      "...........",
      "...PP......",
      ".....PP....",
      "...........",
      "...........",
      "..........."}},
    {"LineZeroLength", [](HDC dc) { Line(dc, 2, 2, 2, 2); },
     {".....",
      ".....",
      ".....",
      "....."}},
    {"TriangleFill",
     [](HDC dc) {
         NoPen(dc);
         Polygon(dc, Triangle, 3);
     },
     {"...........",
      ".BBBBBBBB..",
      ".BBBBBBB...",
      ".BBBBBB....",
      ".BBBB......",
      ".BBB.......",
      ".BB........",
      "...........",
      "..........."}},
    {"TriangleWithPen", [](HDC dc) { Polygon(dc, Triangle, 3); },
     {"...........",
      ".PPPPPPPPP.",
      ".PBBBBBPP..",
      ".PBBBBP....",
      ".PBBBP.....",
      ".PBPP......",
      ".PP........",
      ".P.........",
      "..........."}},
    {"SquareFillIsHalfOpen",
     [](HDC dc) {
         NoPen(dc);
         Polygon(dc, Square, 4);
     },
     {"...........",
      ".BBBBBBBB..",
      ".BBBBBBBB..",
      ".BBBBBBBB..",
      ".BBBBBBBB..",
      ".BBBBBBBB..",
      ".BBBBBBBB..",
      "...........",
      "..........."}},
    {"SquarePenReachesBeyondFill", [](HDC dc) { Polygon(dc, Square, 4); },
     {"...........",
      ".PPPPPPPPP.",
      ".PBBBBBBBP.",
      ".PBBBBBBBP.",
      ".PBBBBBBBP.",
      ".PBBBBBBBP.",
      ".PBBBBBBBP.",
      ".PPPPPPPPP.",
      "..........."}},
    {"TopApexIsNotFilled",
     [](HDC dc) {
         NoPen(dc);
         Polygon(dc, Apex, 3);
     },
     {"...........",
      "...........",
      ".....B.....",
      "....BBB....",
      "...BBBB....",
      "...BBBBB...",
      "..BBBBBBB..",
      "...........",
      "..........."}},
    {"TwoPointPolygonPaintsBothEnds",
     [](HDC dc) {
         const POINT segment[] = {{1, 1}, {9, 5}};
         Polygon(dc, segment, 2);
     },
     {"...........",
      ".PP........",
      "...PP......",
      ".....PP....",
      ".......PP..",
      ".........P.",
      "..........."}},
    {"EqualPointsPaintNothing",
     [](HDC dc) {
         const POINT same[] = {{2, 2}, {2, 2}, {2, 2}};
         Polygon(dc, same, 3);
     },
     {".....",
      ".....",
      ".....",
      "....."}},
    {"RectangleExcludesRightAndBottom", [](HDC dc) { Rectangle(dc, 1, 1, 7, 6); },
     {"........",
      ".PPPPPP.",
      ".PBBBBP.",
      ".PBBBBP.",
      ".PBBBBP.",
      ".PPPPPP.",
      "........"}},
    {"RectangleNullPenIsOneSmaller",
     [](HDC dc) {
         NoPen(dc);
         Rectangle(dc, 1, 1, 7, 6);
     },
     {"........",
      ".BBBBB..",
      ".BBBBB..",
      ".BBBBB..",
      ".BBBBB..",
      "........",
      "........"}},
    {"RectangleReversedCorners", [](HDC dc) { Rectangle(dc, 4, 4, 1, 1); },
     {".....",
      ".PPP.",
      ".PBP.",
      ".PPP.",
      "....."}},
    // FillRect takes its width and height as PatBlt does: a reversed pair of
    // edges (a > b) covers b + 1 to a, as Windows' FillRect does under Wine.
    {"FillRectReversedCoversFromTheSecondEdgeOn",
     [](HDC dc) {
         RECT r = {5, 4, 1, 1};
         FillRect(dc, &r, BrushOfExamples());
     },
     {".......",
      ".......",
      "..BBBB.",
      "..BBBB.",
      "..BBBB.",
      "......."}},
    {"FillRectReversedInOneDirection",
     [](HDC dc) {
         RECT r = {1, 4, 4, 1};
         FillRect(dc, &r, BrushOfExamples());
     },
     {".....",
      ".....",
      ".BBB.",
      ".BBB.",
      ".BBB.",
      "....."}},
    {"Rectangle2x2IsAllPen", [](HDC dc) { Rectangle(dc, 1, 1, 3, 3); },
     {"....",
      ".PP.",
      ".PP.",
      "...."}},
    {"Rectangle1x3IsAColumn", [](HDC dc) { Rectangle(dc, 1, 1, 2, 4); },
     {"...",
      ".P.",
      ".P.",
      ".P.",
      "..."}},
    {"Rectangle5x1IsARow", [](HDC dc) { Rectangle(dc, 1, 1, 6, 2); },
     {".......",
      ".PPPPP.",
      "......."}},
    {"Rectangle1x1PaintsNothing", [](HDC dc) { Rectangle(dc, 1, 1, 2, 2); },
     {"...",
      "...",
      "..."}},
    {"ClipIsHalfOpen",
     [](HDC dc) {
         IntersectClipRect(dc, 2, 1, 5, 3);
         NoPen(dc);
         Rectangle(dc, 0, 0, 8, 6);
     },
     {".......",
      "..BBB..",
      "..BBB..",
      ".......",
      "......."}},
};

// A memory DC over a top-down 32-bpp DIB section, with the test's pen and brush.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height)
    {
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateTopDownDib(dc_, width, height, &bits_);
        for (int i = 0; i < width * height; ++i) bits_[i] = Background;
        pen_ = CreatePen(PS_SOLID, 0, PenColour);
        brush_ = CreateSolidBrush(BrushColour);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, brush_);
    }
    ~Canvas()
    {
        SelectObject(dc_, oldBitmap_);
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }
    HDC dc() const { return dc_; }

    std::string Picture()
    {
        const uint32_t pen = 0xFF0000, brush = 0x0000FF;
        GdiFlush();
        std::string s;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                uint32_t p = bits_[y * width_ + x];
                s += p == Background ? '.' : p == pen ? 'P' : p == brush ? 'B' : '?';
            }
            s += '\n';
        }
        return s;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldBitmap_, oldPen_, oldBrush_;
    uint32_t* bits_;
};

std::string Joined(const std::vector<std::string>& rows)
{
    std::string s;
    for (const std::string& row : rows) s += row + '\n';
    return s;
}

void PrintTo(const RuleExample& example, std::ostream* os) { *os << example.name; }

class GdiRules : public ::testing::TestWithParam<RuleExample> {};

TEST_P(GdiRules, PaintsThePicture)
{
    const RuleExample& example = GetParam();
    Canvas canvas(static_cast<int>(example.picture[0].size()), static_cast<int>(example.picture.size()));
    example.draw(canvas.dc());
    EXPECT_EQ(canvas.Picture(), Joined(example.picture));
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, GdiRules, ::testing::ValuesIn(Examples),
                         [](const ::testing::TestParamInfo<RuleExample>& info) { return info.param.name; });

}  // namespace
