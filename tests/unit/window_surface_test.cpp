// A window surface remembers what its last clear left and what was drawn over
// it, so that the next clear writes only where something differs, and tells
// its owner only what changed. Whatever a sequence of paints does, each
// paint must leave the pixels a bitmap gets from the same paints, and every
// pixel that changed must be among the changes taken.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "reference_dib.h"
#include "theme/ui_text.h"
#include "theme/window_frame.h"

namespace {

// Small: a bitmap this size never waits, so it is drawn without the record.
const int Width = 240, Height = 180;
const uint32_t Untouched = 0x123456;

using Paint = std::function<void(HDC)>;

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

// The program's clear: a black brush, a white outline, the top rows left out.
Paint Clear(int pen = WHITE_PEN, int brush = BLACK_BRUSH, int top = 20)
{
    return [=](HDC dc) {
        SelectObject(dc, GetStockObject(pen));
        SelectObject(dc, GetStockObject(brush));
        Rectangle(dc, 0, top, Width, Height);
    };
}

Paint Bead(int x, int y, COLORREF colour)
{
    return [=](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HBRUSH brush = CreateSolidBrush(colour);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        const POINT body[] = {{x, y},          {x + 8, y - 10},  {x + 24, y - 10},
                              {x + 32, y},     {x + 24, y + 10}, {x + 8, y + 10}};
        Polygon(dc, body, 6);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Line(dc, x + 16, y - 10, x + 16, y + 10);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    };
}

Paint Then(std::vector<Paint> parts)
{
    return [=](HDC dc) {
        for (const Paint& p : parts) p(dc);
    };
}

struct Window {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(Width * Height, Untouched);
    Surface surface{pixels.data(), Width, Height, Width, RECT{0, 0, 0, 0}};
    std::vector<uint32_t> presented = pixels;

    ~Window() { ReleaseSurface(&surface); }

    void Draw(const Paint& paint)
    {
        Region visible;
        RegionSetRect(visible, RECT{0, 0, Width, Height});
        HDC dc = CreateWindowDc(&surface, POINT{0, 0}, visible);
        paint(dc);
        DestroyWindowDc(dc);
        FlushSurface(&surface);
    }

    // Presents what the surface says changed; what it left out must not have.
    void Present()
    {
        std::vector<RECT> rows;
        ASSERT_TRUE(TakeChanges(&surface, rows));
        surface.dirty = RECT{0, 0, 0, 0};
        for (const RECT& r : rows)
            for (int x = r.left; x < r.right; ++x) presented[r.top * Width + x] = pixels[r.top * Width + x];
    }
};

// The reference: each paint in a DC of its own, as the window's.
struct Bitmap : ReferenceDib {
    Bitmap() : ReferenceDib(Width, Height, Untouched) {}
};

int Differing(const uint32_t* a, const uint32_t* b)
{
    int n = 0;
    for (int i = 0; i < Width * Height; ++i) n += a[i] != b[i];
    return n;
}

TEST(WindowSurface, EveryPaintLeavesThePixelsOfABitmapAndReportsWhatChanged)
{
    const Paint beadsAt20 = Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(60, 60, RGB(250, 250, 0))});
    const Paint beadsAt100 = Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(100, 60, RGB(250, 250, 0))});
    // Two rows of beads under a line and a bar that cross both: a change in
    // one row leaves the other's pixels as they are, the crossing shapes too.
    const auto twoRows = [](int x) {
        return Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(x, 130, RGB(250, 250, 0)), [](HDC dc) {
                         SelectObject(dc, GetStockObject(WHITE_PEN));
                         Line(dc, 100, 25, 103, 170);
                         const POINT bar[] = {{150, 30}, {160, 30}, {165, 170}, {150, 165}};
                         Polygon(dc, bar, 4);
                     }});
    };
    // Two fills side by side, touching, of two colours.
    const auto fills = [](COLORREF left, COLORREF right) {
        return Then({Clear(), [=](HDC dc) {
                         const RECT a = {30, 50, 60, 70}, b = {60, 50, 90, 70};
                         HBRUSH l = CreateSolidBrush(left), r = CreateSolidBrush(right);
                         FillRect(dc, &a, l);
                         FillRect(dc, &b, r);
                         DeleteObject(l);
                         DeleteObject(r);
                     }});
    };
    const auto text = [](const char* what) {
        return Then({Clear(), [=](HDC dc) { DrawUiTextInDc(dc, 30, 100, what, RGB(255, 255, 0)); }});
    };
    const auto triangle = [](int x) -> Paint {
        return [=](HDC dc) {
            SelectObject(dc, GetStockObject(GRAY_BRUSH));
            const POINT t[] = {{30, 40}, {x, 90}, {20, 150}};
            Polygon(dc, t, 3);
        };
    };
    // A polygon over the beads, with the stock pen and brush given.
    const auto outlined = [](int pen, int brush) -> Paint {
        return [=](HDC dc) {
            SelectObject(dc, GetStockObject(pen));
            SelectObject(dc, GetStockObject(brush));
            const POINT t[] = {{25, 45}, {90, 50}, {40, 80}};
            Polygon(dc, t, 3);
            SelectObject(dc, GetStockObject(WHITE_PEN));
            SelectObject(dc, GetStockObject(WHITE_BRUSH));
        };
    };
    const Paint clippedBeads = Then({Clear(), [](HDC dc) { IntersectClipRect(dc, 30, 55, 90, 140); },
                                     Bead(20, 60, RGB(0, 200, 0)), Bead(50, 130, RGB(250, 250, 0))});
    const struct {
        const char* what;
        std::vector<Paint> paints;
    } cases[] = {
        {"the same paint again", {beadsAt20, beadsAt20, beadsAt20}},
        {"a bead moved and back", {beadsAt20, beadsAt100, beadsAt20}},
        {"the clear alone after beads", {beadsAt20, Clear(), beadsAt20}},
        {"a bead gone from the far end of its row",
         {Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(190, 60, RGB(0, 0, 250))}),
          Then({Clear(), Bead(20, 60, RGB(0, 200, 0))}), Then({Clear(), Bead(190, 60, RGB(0, 0, 250))})}},
        {"a clear of another colour", {beadsAt20, Then({Clear(WHITE_PEN, GRAY_BRUSH), Bead(20, 60, RGB(0, 200, 0))}),
                                       beadsAt20}},
        {"another outline", {beadsAt20, Then({Clear(BLACK_PEN), Bead(20, 60, RGB(0, 200, 0))}), beadsAt20}},
        {"a clear of other rows", {beadsAt20, Then({Clear(WHITE_PEN, BLACK_BRUSH, 40), Bead(60, 90, RGB(9, 9, 9))}),
                                   beadsAt20}},
        {"the same spans in another order",
         {beadsAt20, Then({Clear(), Bead(60, 60, RGB(250, 250, 0)), Bead(20, 60, RGB(0, 200, 0))}), beadsAt20}},
        {"beads drawn over each other, the other way round",
         {Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(30, 60, RGB(250, 0, 0))}),
          Then({Clear(), Bead(30, 60, RGB(250, 0, 0)), Bead(20, 60, RGB(0, 200, 0))})}},
        {"drawing with no clear between two clears",
         {beadsAt20, Bead(140, 120, RGB(0, 0, 255)), beadsAt20, beadsAt20}},
        {"text blended over the clear, then not",
         {Then({beadsAt20, [](HDC dc) { DrawUiTextInDc(dc, 30, 100, "Счёты 123", RGB(255, 255, 0)); }}), beadsAt20,
          beadsAt20}},
        {"text blended after the clear was written",
         {beadsAt20, [](HDC dc) { DrawUiTextInDc(dc, 30, 100, "Счёты 123", RGB(255, 255, 0)); }, beadsAt20}},
        {"a pixel read while the clear waits",
         {beadsAt20, Then({Clear(), [](HDC dc) { EXPECT_EQ(GetPixel(dc, 40, 60), RGB(0, 0, 0)); },
                           Bead(20, 60, RGB(0, 200, 0)), Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"a small fill over the waiting clear",
         {beadsAt20, Then({Clear(), [](HDC dc) {
                               RECT r = {10, 50, 90, 70};
                               FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
                           },
                           Bead(20, 60, RGB(0, 200, 0))}),
          beadsAt20}},
        {"a row of beads changed beside one that stays", {twoRows(100), twoRows(60), twoRows(100), twoRows(100)}},
        {"a small fill between beads",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), [](HDC dc) {
                               RECT r = {30, 55, 70, 65};
                               FillRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
                           },
                           Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"a pixel read between beads",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)),
                           [](HDC dc) { EXPECT_EQ(GetPixel(dc, 40, 60), RGB(0, 200, 0)); },
                           Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"a line out of the clear between beads",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), [](HDC dc) { Line(dc, 50, 2, 58, 100); },
                           Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"beads clipped, then not", {clippedBeads, beadsAt20, clippedBeads, clippedBeads}},
        {"a polygon reaching the end of the coordinates",
         {beadsAt20, Then({Clear(), [](HDC dc) {
                               const POINT far[] = {{10, 60}, {INT_MAX, 70}, {10, 100}};
                               Polygon(dc, far, 3);
                           }}),
          beadsAt20}},
        {"lines past the clear's sides", {Then({Clear(), [](HDC dc) { Line(dc, -5, 90, Width + 5, 95); }}), beadsAt20,
                                          Then({Clear(), [](HDC dc) { Line(dc, -5, 90, Width + 5, 95); }})}},
        // Items alike but for one field: each field decides pixels.
        {"a bead of another colour in its place",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(60, 60, RGB(250, 0, 250))}), beadsAt20}},
        {"touching fills that change colours",
         {fills(RGB(250, 0, 0), RGB(0, 0, 250)), fills(RGB(0, 0, 250), RGB(250, 0, 0)), fills(RGB(250, 0, 0), RGB(0, 0, 250))}},
        {"a bead clipped otherwise", {clippedBeads, Then({Clear(), [](HDC dc) { IntersectClipRect(dc, 30, 55, 91, 140); },
                                                          Bead(20, 60, RGB(0, 200, 0)), Bead(50, 130, RGB(250, 250, 0))}),
                                      clippedBeads}},
        {"text of the same size, one letter other", {text("Счёты 123"), text("Счёты 128"), text("Счёты 123")}},
        {"a polygon with one point moved",
         {Then({Clear(), triangle(70)}), Then({Clear(), triangle(71)}), Then({Clear(), triangle(70)})}},
        {"a bead gone from the middle of the list",
         {Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(20, 100, RGB(0, 0, 250)), Bead(20, 140, RGB(250, 0, 0))}),
          Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(20, 140, RGB(250, 0, 0))}),
          Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(20, 100, RGB(0, 0, 250)), Bead(20, 140, RGB(250, 0, 0))})}},
        {"changes far apart on the same rows",
         {Then({Clear(), Bead(10, 60, RGB(0, 200, 0)), Bead(100, 60, RGB(9, 9, 9)), Bead(190, 60, RGB(0, 0, 250))}),
          Then({Clear(), Bead(12, 60, RGB(0, 200, 0)), Bead(100, 60, RGB(9, 9, 9)), Bead(192, 60, RGB(0, 0, 250))}),
          Then({Clear(), Bead(10, 60, RGB(0, 200, 0)), Bead(100, 60, RGB(9, 9, 9)), Bead(190, 60, RGB(0, 0, 250))})}},
        {"a line of another colour in its place",
         {beadsAt20, Then({beadsAt20, [](HDC dc) { Line(dc, 10, 90, 200, 95); }}),
          Then({beadsAt20, [](HDC dc) {
                    SelectObject(dc, GetStockObject(BLACK_PEN));
                    Line(dc, 10, 90, 200, 95);
                }}),
          beadsAt20}},
        {"a polygon's pen and brush taken away in turn",
         {Then({beadsAt20, outlined(WHITE_PEN, BLACK_BRUSH)}), Then({beadsAt20, outlined(NULL_PEN, BLACK_BRUSH)}),
          Then({beadsAt20, outlined(WHITE_PEN, NULL_BRUSH)}), Then({beadsAt20, outlined(WHITE_PEN, BLACK_BRUSH)})}},
        {"beads under two clips in one paint",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), [](HDC dc) { IntersectClipRect(dc, 0, 0, 70, 180); },
                           Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"text across the clear's top edge",
         {beadsAt20, Then({beadsAt20, [](HDC dc) { DrawUiTextInDc(dc, 20, 26, "Счёты", RGB(0, 255, 255)); }}),
          beadsAt20}},
        {"a fill across the clear's edge between beads",
         {beadsAt20, Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), [](HDC dc) {
                               RECT r = {-10, 40, 45, 70};
                               FillRect(dc, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
                           },
                           Bead(60, 60, RGB(250, 250, 0))}),
          beadsAt20}},
        {"a polygon across the clear's edge after beads",
         {beadsAt20, Then({beadsAt20, [](HDC dc) {
                               SelectObject(dc, GetStockObject(GRAY_BRUSH));
                               const POINT p[] = {{-17, 2}, {29, 55}, {6, 99}};
                               Polygon(dc, p, 3);
                           }}),
          beadsAt20}},
        {"a clear twice in one paint", {beadsAt20, Then({beadsAt20, beadsAt100}), beadsAt100, beadsAt20}},
    };
    for (const auto& c : cases) {
        Window window;
        Bitmap bitmap;
        for (size_t k = 0; k < c.paints.size(); ++k) {
            window.Draw(c.paints[k]);
            bitmap.Draw(c.paints[k]);
            EXPECT_EQ(Differing(window.pixels.data(), bitmap.bits), 0) << c.what << ", paint " << k + 1;
            window.Present();
            EXPECT_EQ(Differing(window.presented.data(), window.pixels.data()), 0)
                << c.what << ", paint " << k + 1 << ": changes left out";
        }
    }
}

// Lines drawn in runs, over the waiting clear and on a bitmap: each pixel of
// the major axis gets the minor coordinate nearest to the exact line, halves
// going to the smaller one, the end point left out, and only inside the clip.
TEST(WindowSurface, LinesHaveTheNearestPixelsInsideTheClip)
{
    const int cx = 120, cy = 100;
    const POINT offsets[] = {{87, 13}, {87, 40}, {60, 60}, {40, 87}, {13, 87}, {1, 70}, {70, 1}, {0, 70},
                             {3, 80},  {80, 3},  {25, 24}, {24, 25}, {7, 25}, {25, 7}, {119, 79}, {130, 95}};
    const COLORREF pen = RGB(0, 200, 0);
    const uint32_t penPixel = 0x00C800;
    const RECT clip = {40, 45, 200, 150};
    Bitmap cleared;
    cleared.Draw(Clear());
    for (const POINT& o : offsets) {
        for (int signs = 0; signs < 4; ++signs) {
            const int x1 = cx + (signs & 1 ? -o.x : o.x), y1 = cy + (signs & 2 ? -o.y : o.y);
            // From the far end too: the walk goes the other way.
            for (bool reversed : {false, true}) {
                const int ax = reversed ? x1 : cx, ay = reversed ? y1 : cy, bx = reversed ? cx : x1,
                          by = reversed ? cy : y1;
                std::vector<uint32_t> expected(cleared.bits, cleared.bits + Width * Height);
                const int64_t dx = bx - ax, dy = by - ay;
                const bool yMajor = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
                const int64_t a = yMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
                const int64_t m0 = yMajor ? ay : ax, n0 = yMajor ? ax : ay, dn = yMajor ? dx : dy;
                const int64_t sm = (yMajor ? dy : dx) > 0 ? 1 : -1;
                for (int64_t i = 0; i < a; ++i) {
                    // ceil((2a*n0 + 2*dn*i - a) / (2a)), by floor division of the negated value
                    const int64_t num = 2 * a * n0 + 2 * dn * i - a, den = 2 * a;
                    const int64_t neg = -num;
                    const int64_t floorNeg = neg >= 0 ? neg / den : -((-neg + den - 1) / den);
                    const int64_t minor = -floorNeg, major = m0 + sm * i;
                    const int64_t x = yMajor ? minor : major, y = yMajor ? major : minor;
                    if (x >= 0 && x < Width && y >= 0 && y < Height && x >= clip.left && x < clip.right &&
                        y >= clip.top && y < clip.bottom)
                        expected[y * Width + x] = penPixel;
                }
                const Paint paint = Then({Clear(), [=](HDC dc) {
                                              HPEN p = CreatePen(PS_SOLID, 1, pen);
                                              HGDIOBJ old = SelectObject(dc, p);
                                              IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
                                              Line(dc, ax, ay, bx, by);
                                              SelectObject(dc, old);
                                              DeleteObject(p);
                                          }});
                Window window;
                Bitmap bitmap;
                window.Draw(paint);
                bitmap.Draw(paint);
                EXPECT_EQ(Differing(window.pixels.data(), expected.data()), 0)
                    << "window, (" << ax << ", " << ay << ") to (" << bx << ", " << by << ")";
                EXPECT_EQ(Differing(bitmap.bits, expected.data()), 0)
                    << "bitmap, (" << ax << ", " << ay << ") to (" << bx << ", " << by << ")";
            }
        }
    }
}

// The same paint again changes nothing, and the clear reports nothing.
TEST(WindowSurface, ARepeatedPaintReportsNoChanges)
{
    const Paint paint = Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(60, 60, RGB(250, 250, 0))});
    Window window;
    window.Draw(paint);
    window.Present();
    window.Draw(paint);
    std::vector<RECT> rows;
    ASSERT_TRUE(TakeChanges(&window.surface, rows));
    EXPECT_TRUE(rows.empty()) << rows.size() << " rows";
}

// The owner replaced the pixels (a new framebuffer) and let GDI's record go:
// what is drawn on the new ones owes nothing to what the old record held.
TEST(WindowSurface, PixelsReplacedByTheOwner)
{
    const Paint before = Then({Clear(), Bead(20, 60, RGB(0, 200, 0)), Bead(60, 100, RGB(0, 0, 250))});
    const Paint after = Then({Clear(), Bead(20, 60, RGB(250, 250, 0))});
    Window window;
    Bitmap bitmap;
    window.Draw(before);
    window.Draw(before);
    ReleaseSurface(&window.surface);
    // The owner shows the new pixels whole.
    std::fill(window.pixels.begin(), window.pixels.end(), 0xFFFFFFu);
    window.presented = window.pixels;
    window.surface.dirty = RECT{0, 0, 0, 0};
    for (int i = 0; i < Width * Height; ++i) bitmap.bits[i] = 0xFFFFFFu;
    int step = 0;
    for (const Paint& paint : {after, before, after}) {
        SCOPED_TRACE(++step);
        window.Draw(paint);
        bitmap.Draw(paint);
        EXPECT_EQ(Differing(window.pixels.data(), bitmap.bits), 0);
        window.Present();
        EXPECT_EQ(Differing(window.presented.data(), window.pixels.data()), 0);
    }
}

}  // namespace

// Backends draw frames over screen images of their own, often locals that
// then go: GDI must hold nothing of them afterwards (it had leaked the record
// of every frame drawn).
TEST(WindowSurface, FramesDrawnOverAScreenImageLeaveNothingHeld)
{
    std::vector<uint32_t> pixels(Width * Height, 0);
    Surface screen = {pixels.data(), Width, Height, Width, {0, 0, 0, 0}};
    FrameLook look = FrameLookOf(WS_OVERLAPPEDWINDOW, false);
    FrameState state = {};
    state.active = true;
    DrawWindowFrame(&screen, LayOutFrame(RECT{10, 10, 200, 150}, look), look, state, "Бусолька");
    EXPECT_EQ(screen.list, nullptr);
    EXPECT_NE(pixels[Width * 10 + 10], 0u);  // something was drawn
}
