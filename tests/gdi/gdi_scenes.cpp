// Scenes for comparing our GDI with Windows' GDI pixel for pixel. The same
// source builds against our layer and, with MinGW, against the real
// <windows.h>; both builds make the same cases from the same seed.
//
//   gdi_scenes [--seed N] [--random N]       one line per case: name, size, pixel hash
//   gdi_scenes [--seed N] --dump NAME FILE   the case's calls on stdout, its pixels in FILE
//
// GDI_SEED in the environment stands in for --seed; without either the seed
// comes from the clock. The first line of a listing names the seed.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/info_pages.h"
#include "dib_section.h"
#include "scene_options.h"

namespace {

enum class Call { Pen, Brush, Lines, LineTo, Polygon, Rectangle, Clip };

enum PenChoice { SolidPen0, SolidPen1, CreatedNullPen, StockWhitePen, StockBlackPen, StockNullPen };
enum BrushChoice { SolidBrush, StockWhiteBrush, StockBlackBrush, StockNullBrush };

// One call under test. Lines moves to its first point and draws through the
// rest; LineTo continues from the current position.
struct Op {
    Call call;
    int choice;  // PenChoice or BrushChoice
    COLORREF colour;
    std::vector<POINT> points;
};

const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
// The surface starts in a colour that no case paints, so black painting shows.
const uint32_t Background = 0x00406080;

Op Pen(PenChoice choice, COLORREF colour = Red) { return Op{Call::Pen, choice, colour, {}}; }
Op Brush(BrushChoice choice, COLORREF colour = Blue) { return Op{Call::Brush, choice, colour, {}}; }
Op Lines(std::vector<POINT> points) { return Op{Call::Lines, 0, 0, std::move(points)}; }
Op LineOn(LONG x, LONG y) { return Op{Call::LineTo, 0, 0, {{x, y}}}; }
Op Poly(std::vector<POINT> points) { return Op{Call::Polygon, 0, 0, std::move(points)}; }
Op Rect(LONG l, LONG t, LONG r, LONG b) { return Op{Call::Rectangle, 0, 0, {{l, t}, {r, b}}}; }
Op Clip(LONG l, LONG t, LONG r, LONG b) { return Op{Call::Clip, 0, 0, {{l, t}, {r, b}}}; }

// Objects a case created, deleted when it ends.
struct Drawing {
    HDC dc;
    std::vector<HGDIOBJ> created;
};

HGDIOBJ Created(Drawing& d, HGDIOBJ object)
{
    d.created.push_back(object);
    return object;
}

HGDIOBJ PenFor(Drawing& d, const Op& op)
{
    switch (op.choice) {
    case SolidPen0: return Created(d, CreatePen(PS_SOLID, 0, op.colour));
    case SolidPen1: return Created(d, CreatePen(PS_SOLID, 1, op.colour));
    case CreatedNullPen: return Created(d, CreatePen(PS_NULL, 0, op.colour));
    case StockWhitePen: return GetStockObject(WHITE_PEN);
    case StockBlackPen: return GetStockObject(BLACK_PEN);
    default: return GetStockObject(NULL_PEN);
    }
}

HGDIOBJ BrushFor(Drawing& d, const Op& op)
{
    switch (op.choice) {
    case SolidBrush: return Created(d, CreateSolidBrush(op.colour));
    case StockWhiteBrush: return GetStockObject(WHITE_BRUSH);
    case StockBlackBrush: return GetStockObject(BLACK_BRUSH);
    default: return GetStockObject(NULL_BRUSH);
    }
}

void Execute(Drawing& d, const Op& op)
{
    static const POINT none = {0, 0};
    const std::vector<POINT>& p = op.points;
    switch (op.call) {
    case Call::Pen: SelectObject(d.dc, PenFor(d, op)); break;
    case Call::Brush: SelectObject(d.dc, BrushFor(d, op)); break;
    case Call::Lines:
        MoveToEx(d.dc, p[0].x, p[0].y, NULL);
        for (size_t i = 1; i < p.size(); ++i) LineTo(d.dc, p[i].x, p[i].y);
        break;
    case Call::LineTo: LineTo(d.dc, p[0].x, p[0].y); break;
    case Call::Polygon: Polygon(d.dc, p.empty() ? &none : p.data(), static_cast<int>(p.size())); break;
    case Call::Rectangle: Rectangle(d.dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
    case Call::Clip: IntersectClipRect(d.dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
    }
}

std::string Rgb(COLORREF c)
{
    return "RGB(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
           std::to_string(GetBValue(c)) + ")";
}

std::string PointText(const POINT& p) { return std::to_string(p.x) + ", " + std::to_string(p.y); }

std::string Stock(const char* name) { return std::string("SelectObject(GetStockObject(") + name + "))"; }

// The op as the calls it makes, for the report of a differing case.
std::string Describe(const Op& op)
{
    static const char* penArgs[] = {"PS_SOLID, 0, ", "PS_SOLID, 1, ", "PS_NULL, 0, "};
    static const char* stockPens[] = {"WHITE_PEN", "BLACK_PEN", "NULL_PEN"};
    static const char* stockBrushes[] = {"WHITE_BRUSH", "BLACK_BRUSH", "NULL_BRUSH"};
    const std::vector<POINT>& p = op.points;
    switch (op.call) {
    case Call::Pen:
        if (op.choice >= StockWhitePen) return Stock(stockPens[op.choice - StockWhitePen]);
        return "SelectObject(CreatePen(" + std::string(penArgs[op.choice]) + Rgb(op.colour) + "))";
    case Call::Brush:
        if (op.choice >= StockWhiteBrush) return Stock(stockBrushes[op.choice - StockWhiteBrush]);
        return "SelectObject(CreateSolidBrush(" + Rgb(op.colour) + "))";
    case Call::Lines: {
        std::string s = "MoveToEx(" + PointText(p[0]) + ")";
        for (size_t i = 1; i < p.size(); ++i) s += " LineTo(" + PointText(p[i]) + ")";
        return s;
    }
    case Call::LineTo: return "LineTo(" + PointText(p[0]) + ")";
    case Call::Polygon: {
        std::string s = "Polygon({";
        for (size_t i = 0; i < p.size(); ++i) s += (i ? ", {" : "{") + PointText(p[i]) + "}";
        return s + "}, " + std::to_string(p.size()) + ")";
    }
    case Call::Rectangle: return "Rectangle(" + PointText(p[0]) + ", " + PointText(p[1]) + ")";
    case Call::Clip: return "IntersectClipRect(" + PointText(p[0]) + ", " + PointText(p[1]) + ")";
    }
    return "";
}

const LONG Big = 1 << 27;  // the documented limit of device space
const LONG Half = 1 << 26;

// Every edge case starts with a red width-0 pen and a blue brush selected.
struct EdgeCase {
    const char* name;
    std::vector<Op> ops;
    int width = 24;
    int height = 18;
};

const std::vector<EdgeCase>& EdgeCases()
{
    static const std::vector<EdgeCase> table = {
        // Lines from the centre (12, 9), every direction and octant.
        {"line/east", {Lines({{12, 9}, {22, 9}})}},                  // horizontal, end left out
        {"line/west", {Lines({{12, 9}, {2, 9}})}},                   // horizontal backwards
        {"line/south", {Lines({{12, 9}, {12, 17}})}},                // vertical down
        {"line/north", {Lines({{12, 9}, {12, 1}})}},                 // vertical up
        {"line/diagonal-se", {Lines({{12, 9}, {20, 17}})}},          // exact diagonals never tie
        {"line/diagonal-sw", {Lines({{12, 9}, {4, 17}})}},           // diagonal down left
        {"line/diagonal-ne", {Lines({{12, 9}, {20, 1}})}},           // diagonal up right
        {"line/diagonal-nw", {Lines({{12, 9}, {4, 1}})}},            // diagonal up left
        {"line/octant-1", {Lines({{12, 9}, {23, 14}})}},             // x-major, down right
        {"line/octant-2", {Lines({{12, 9}, {17, 17}})}},             // y-major, down right
        {"line/octant-3", {Lines({{12, 9}, {7, 17}})}},              // y-major, down left
        {"line/octant-4", {Lines({{12, 9}, {1, 14}})}},              // x-major, down left
        {"line/octant-5", {Lines({{12, 9}, {1, 4}})}},               // x-major, up left
        {"line/octant-6", {Lines({{12, 9}, {7, 1}})}},               // y-major, up left
        {"line/octant-7", {Lines({{12, 9}, {17, 1}})}},              // y-major, up right
        {"line/octant-8", {Lines({{12, 9}, {23, 4}})}},              // x-major, up right
        {"line/half-se", {Lines({{12, 9}, {22, 14}})}},              // slope 1/2: a tie every other column
        {"line/half-sw", {Lines({{12, 9}, {2, 14}})}},               // ties go up whichever way the line runs
        {"line/half-ne", {Lines({{12, 9}, {22, 4}})}},               // ... also going up
        {"line/half-nw", {Lines({{12, 9}, {2, 4}})}},                // ... and up left
        {"line/two-se", {Lines({{12, 9}, {16, 17}})}},               // slope 2: a tie every other row
        {"line/two-sw", {Lines({{12, 9}, {8, 17}})}},                // ties go left whichever way the line runs
        {"line/two-ne", {Lines({{12, 9}, {16, 1}})}},                // ... also going up
        {"line/two-nw", {Lines({{12, 9}, {8, 1}})}},                 // ... and up left
        {"line/half-reversed", {Lines({{9, 5}, {1, 1}})}},           // as (1,1)->(9,5) but for the end pixels
        {"line/y-major-half", {Lines({{1, 1}, {4, 7}})}},            // dx/dy = 1/2
        {"line/three-quarters", {Lines({{2, 2}, {18, 14}})}},        // ties where 3i/4 ends in .5
        {"line/single-step", {Lines({{5, 5}, {6, 5}})}},             // one pixel, the end left out
        {"line/single-diagonal", {Lines({{5, 5}, {6, 6}})}},         // one pixel
        {"line/zero-length", {Lines({{5, 5}, {5, 5}})}},             // paints nothing
        {"line/zero-then-on", {Lines({{5, 5}, {5, 5}, {9, 7}})}},    // a zero-length line still moves the position
        {"line/chain-closed", {Lines({{2, 2}, {20, 2}, {20, 14}, {2, 14}, {2, 2}})}},  // each vertex once
        {"line/chain-zigzag", {Lines({{1, 1}, {22, 5}, {1, 9}, {22, 13}, {1, 17}})}},  // shared vertices
        {"line/chain-back", {Lines({{3, 4}, {19, 12}, {3, 4}})}},    // back over itself: both ends painted
        {"line/after-rectangle", {Lines({{3, 3}}), Rect(8, 8, 14, 12), LineOn(20, 15)}},  // position kept
        {"line/on-edges", {Lines({{0, 0}, {23, 0}, {23, 17}, {0, 17}, {0, 0}})}},  // the surface's outermost pixels
        {"line/outside", {Lines({{-5, -3}, {30, -1}, {30, 40}})}},   // never touches the surface
        {"line/far-east", {Lines({{3, 3}, {Big, 9}})}},              // x-major to the limit of device space
        {"line/far-west", {Lines({{20, 3}, {-Big, 12}})}},           // x-major far backwards
        {"line/far-south", {Lines({{3, 2}, {9, Big}})}},             // y-major far
        {"line/far-north", {Lines({{3, 15}, {20, -Big}})}},          // y-major far backwards
        {"line/from-far", {Lines({{-Big, 3}, {12, 9}})}},            // starts far, ends on the surface
        {"line/far-half", {Lines({{1, 2}, {2 * Half - 1, Half + 1}})}},   // slope 1/2, ties near the start
        {"line/far-two", {Lines({{20, 1}, {21 - Half, 2 * Half - 1}})}},  // slope 2 backwards
        {"line/far-both", {Lines({{-Half, -Half + 9}, {Half, Half + 9}})}},  // both ends far, crossing the surface
        {"line/far-through", {Lines({{-Half, 7}, {Half, 11}})}},     // nearly horizontal across the surface
        {"line/far-vertical", {Lines({{6, -Big}, {6, Big}})}},       // vertical through the surface
        {"line/far-clipped", {Clip(4, 3, 19, 13), Lines({{1, 2}, {2 * Half - 1, Half + 1}})}},  // ties don't restart
        {"line/far-clipped-both", {Clip(5, 2, 17, 15), Lines({{-Half, -Half + 9}, {Half, Half + 9}})}},  // both clipped
        {"line/far-miss", {Lines({{-Big, -Big}, {Big, -Big + 40}})}},  // both ends far, passing above
        {"line/clip-half", {Clip(3, 0, 7, 18), Lines({{1, 1}, {9, 5}})}},  // clip in x only
        {"line/stock-white", {Pen(StockWhitePen), Lines({{2, 3}, {21, 12}})}},  // WHITE_PEN
        {"line/stock-black", {Pen(StockBlackPen), Lines({{2, 3}, {21, 12}})}},  // BLACK_PEN
        {"line/width-1", {Pen(SolidPen1), Lines({{2, 3}, {21, 12}})}},     // same pixels as width 0
        {"line/null-pen", {Pen(StockNullPen), Lines({{2, 3}, {21, 12}})}},  // NULL_PEN: nothing
        {"line/created-null-pen", {Pen(CreatedNullPen), Lines({{2, 3}, {21, 12}})}},  // PS_NULL: nothing
        {"line/tiny-surface", {Lines({{-1, -1}, {2, 2}})}, 1, 1},     // a 1x1 surface
        {"line/column-surface", {Lines({{-3, -2}, {2, 9}})}, 1, 7},   // a 1x7 surface

        // Polygons.
        {"polygon/triangle", {Poly({{1, 1}, {9, 1}, {1, 7}})}},      // fill, then the whole outline on top
        {"polygon/triangle-fill", {Pen(StockNullPen), Poly({{1, 1}, {9, 1}, {1, 7}})}},  // no fill on the bottom row
        {"polygon/triangle-outline", {Brush(StockNullBrush), Poly({{1, 1}, {9, 1}, {1, 7}})}},  // NULL_BRUSH
        {"polygon/square", {Poly({{1, 1}, {9, 1}, {9, 7}, {1, 7}})}},  // the pen is one pixel beyond the fill
        {"polygon/square-fill", {Pen(StockNullPen), Poly({{1, 1}, {9, 1}, {9, 7}, {1, 7}})}},  // [1,9)x[1,7)
        {"polygon/apex", {Pen(StockNullPen), Poly({{5, 1}, {9, 7}, {1, 7}})}},  // a top apex gets no fill
        {"polygon/apex-pen", {Poly({{5, 1}, {9, 7}, {1, 7}})}},      // only the pen paints the apex
        {"polygon/bottom-apex", {Pen(StockNullPen), Poly({{1, 2}, {21, 2}, {11, 16}})}},  // nor a bottom apex
        {"polygon/hexagon", {Poly({{6, 2}, {16, 2}, {21, 9}, {16, 16}, {6, 16}, {1, 9}})}},  // convex
        {"polygon/hexagon-fill", {Pen(CreatedNullPen), Poly({{6, 2}, {16, 2}, {21, 9}, {16, 16}, {6, 16}, {1, 9}})}},
        {"polygon/concave", {Poly({{2, 2}, {20, 2}, {20, 15}, {11, 6}, {2, 15}})}},  // two spans below the notch
        {"polygon/concave-fill", {Pen(StockNullPen), Poly({{2, 2}, {20, 2}, {20, 15}, {11, 6}, {2, 15}})}},
        {"polygon/bow-tie", {Poly({{2, 2}, {21, 15}, {21, 2}, {2, 15}})}},  // self-intersecting
        {"polygon/bow-tie-fill", {Pen(StockNullPen), Poly({{2, 2}, {21, 15}, {21, 2}, {2, 15}})}},  // fill only
        {"polygon/star", {Pen(StockNullPen), Poly({{12, 1}, {17, 16}, {3, 6}, {21, 6}, {7, 16}})}},  // no centre
        {"polygon/star-pen", {Poly({{12, 1}, {17, 16}, {3, 6}, {21, 6}, {7, 16}})}},  // outline across the hole
        {"polygon/thin", {Pen(StockNullPen), Poly({{1, 3}, {22, 4}, {1, 5}})}},  // nearly horizontal edges
        {"polygon/steep", {Pen(StockNullPen), Poly({{3, 1}, {5, 17}, {4, 1}})}},  // spans narrower than a pixel
        {"polygon/n0", {Poly({})}},                                  // FALSE, nothing
        {"polygon/n1", {Poly({{5, 5}})}},                            // FALSE, nothing
        {"polygon/n2", {Poly({{3, 3}, {18, 11}})}},                  // the segment with both end pixels
        {"polygon/n2-fill", {Pen(StockNullPen), Poly({{3, 3}, {18, 11}})}},  // nothing
        {"polygon/all-equal", {Poly({{7, 7}, {7, 7}, {7, 7}, {7, 7}})}},  // nothing at all
        {"polygon/collinear", {Poly({{2, 2}, {10, 6}, {18, 10}})}},  // no fill, outline only
        {"polygon/collinear-back", {Poly({{2, 2}, {18, 10}, {10, 6}})}},  // folds back on itself
        {"polygon/collinear-row", {Poly({{2, 5}, {19, 5}, {9, 5}})}},  // all on one row
        {"polygon/repeated", {Poly({{2, 2}, {2, 2}, {18, 2}, {18, 2}, {10, 14}})}},  // zero-length edges
        {"polygon/closed", {Poly({{2, 2}, {18, 2}, {10, 14}, {2, 2}})}},  // the first point again at the end
        {"polygon/null-pen-null-brush",
         {Pen(StockNullPen), Brush(StockNullBrush), Poly({{2, 2}, {18, 2}, {10, 14}})}},  // nothing
        {"polygon/stock-brushes",
         {Brush(StockBlackBrush), Poly({{1, 1}, {11, 1}, {6, 9}}), Brush(StockWhiteBrush),
          Poly({{12, 8}, {22, 8}, {17, 17}})}},                      // BLACK_BRUSH, WHITE_BRUSH
        {"polygon/width-1", {Pen(SolidPen1, RGB(0, 255, 0)), Poly({{2, 2}, {20, 5}, {12, 16}})}},  // width 1 pen
        {"polygon/outside", {Poly({{-9, -9}, {-2, -9}, {-5, -2}})}},  // off the surface entirely
        {"polygon/cover", {Pen(StockNullPen), Poly({{-5, -5}, {40, -5}, {40, 40}, {-5, 40}})}},  // over the surface
        {"polygon/far-x", {Poly({{2, 3}, {Big, 9}, {4, 15}})}},      // a vertex far to the right
        {"polygon/far-x-both", {Poly({{-Big, 2}, {Big, 8}, {-Big, 16}})}},  // edges crossing the whole surface
        {"polygon/far-y", {Poly({{2, -Big}, {20, 8}, {3, 14}})}},    // 2^27 rows tall
        {"polygon/clipped", {Clip(4, 3, 17, 12), Poly({{1, 1}, {22, 4}, {15, 17}, {2, 12}})}},  // fill and pen clipped
        {"polygon/clip-on-edges", {Clip(4, 4, 12, 10), Poly({{4, 4}, {12, 4}, {12, 10}, {4, 10}})}},  // pen cut off

        // Rectangles.
        {"rectangle/pen-brush", {Rect(1, 1, 7, 6)}},                 // pen on the outermost pixels
        {"rectangle/null-pen", {Pen(StockNullPen), Rect(1, 1, 7, 6)}},  // one less in width and height
        {"rectangle/null-brush", {Brush(StockNullBrush), Rect(1, 1, 7, 6)}},  // the outline only
        {"rectangle/null-both", {Pen(CreatedNullPen), Brush(StockNullBrush), Rect(1, 1, 7, 6)}},  // nothing
        {"rectangle/zero-width", {Rect(5, 2, 5, 10)}},               // nothing
        {"rectangle/zero-height", {Rect(2, 5, 12, 5)}},              // nothing
        {"rectangle/1x1", {Rect(4, 4, 5, 5)}},                       // nothing: all four sides have zero length
        {"rectangle/1x1-null-pen", {Pen(StockNullPen), Rect(4, 4, 5, 5)}},  // nothing
        {"rectangle/2x2", {Rect(4, 4, 6, 6)}},                       // all pen
        {"rectangle/2x2-null-pen", {Pen(StockNullPen), Rect(4, 4, 6, 6)}},  // one brush pixel
        {"rectangle/3x3", {Rect(4, 4, 7, 7)}},                       // one brush pixel inside
        {"rectangle/1x3", {Rect(4, 4, 5, 7)}},                       // a full column of pen
        {"rectangle/1xn", {Rect(4, 1, 5, 17)}},                      // a long column
        {"rectangle/5x1", {Rect(4, 4, 9, 5)}},                       // a full row of pen
        {"rectangle/nx1", {Rect(1, 4, 23, 5)}},                      // a long row
        {"rectangle/2xn", {Rect(4, 1, 6, 17)}},                      // no brush
        {"rectangle/1xn-null-pen", {Pen(StockNullPen), Rect(4, 1, 5, 17)}},  // nothing
        {"rectangle/reversed", {Rect(7, 6, 1, 1)}},                  // the same as (1,1,7,6)
        {"rectangle/reversed-x", {Rect(7, 1, 1, 6)}},                // left and right swapped
        {"rectangle/reversed-y", {Rect(1, 6, 7, 1)}},                // top and bottom swapped
        {"rectangle/stock", {Pen(StockWhitePen), Brush(StockBlackBrush), Rect(2, 2, 22, 16)}},  // as the program clears
        {"rectangle/width-1", {Pen(SolidPen1), Brush(StockWhiteBrush), Rect(2, 2, 22, 16)}},  // width 1, WHITE_BRUSH
        {"rectangle/partly-out", {Rect(-5, -4, 10, 9)}},             // outline cut by the surface
        {"rectangle/surface", {Rect(0, 0, 24, 18)}},                 // exactly the surface
        {"rectangle/far", {Rect(-Big, -Big, Big, Big)}},             // outline off the surface, brush everywhere
        {"rectangle/far-null-pen", {Pen(StockNullPen), Rect(-Big, 3, Big, 12)}},  // a far band of brush
        {"rectangle/far-edge", {Rect(4, 5, Big, Big)}},              // only the top and left sides show
        {"rectangle/clipped", {Clip(3, 2, 15, 11), Rect(1, 1, 20, 16)}},  // pen and brush clipped

        // Clip rectangles.
        {"clip/reversed", {Clip(18, 12, 4, 3), Rect(-1, -1, 25, 19)}},  // corners normalised
        {"clip/empty", {Clip(5, 5, 5, 10), Rect(-1, -1, 25, 19), Lines({{0, 7}, {23, 7}})}},  // nothing draws
        {"clip/disjoint", {Clip(0, 0, 8, 8), Clip(10, 10, 20, 16), Rect(-1, -1, 25, 19)}},  // nothing draws
        {"clip/repeated", {Clip(2, 2, 20, 14), Clip(6, 0, 30, 10), Rect(-1, -1, 25, 19)}},  // (6,2,20,10) remains
        {"clip/three-times",
         {Clip(1, 1, 22, 16), Clip(3, 0, 20, 18), Clip(0, 4, 24, 12),
          Poly({{0, 0}, {23, 0}, {12, 17}})}},                       // (3,4,20,12) remains
        {"clip/boundaries",
         {Clip(4, 4, 12, 10), Rect(4, 4, 12, 10), Lines({{3, 2}, {3, 15}}), Lines({{12, 2}, {12, 15}}),
          Lines({{11, 2}, {11, 15}})}},                              // lines just outside and inside the clip
        {"clip/rows", {Clip(0, 6, 24, 7), Lines({{0, 0}, {23, 17}}), Lines({{0, 17}, {23, 0}})}},  // a single row
        {"clip/pixel", {Clip(9, 9, 10, 10), Rect(-1, -1, 25, 19)}},  // a single pixel
        {"clip/larger", {Clip(-10, -10, 100, 100), Rect(-1, -1, 25, 19)}},  // bigger than the surface
        {"clip/far", {Clip(-Big, -Big, Big, Big), Lines({{-Half, -Half}, {Half, Half}})}},  // as good as none
        {"clip/far-edge", {Clip(6, -Big, Big, 12), Rect(-1, -1, 25, 19)}},  // only two sides within the surface
        {"clip/outside", {Clip(30, 30, 40, 40), Rect(-1, -1, 25, 19)}},  // wholly off the surface
    };
    return table;
}

void BeadsAtStart()
{
    for (int32_t wire = 1; wire <= MaxWires; ++wire) AbacusState.leftCount[wire] = 0;
}

void BeadsMixed()
{
    static const int32_t counts[MaxWires + 1] = {0, 3, 10, 0, 7, 1, 5, 9, 2, 6};
    for (int32_t wire = 1; wire <= MaxWires; ++wire) AbacusState.leftCount[wire] = counts[wire];
}

void BeadsAllTen()
{
    for (int32_t wire = 1; wire <= MaxWires; ++wire) AbacusState.leftCount[wire] = BeadsPerWire;
}

void DrawAbacusWindow()
{
    ClearDrawingArea();
    RedrawAbacus();
}

void DrawAboutWindow()
{
    ClearDrawingArea();
    DrawAboutPage();
}

void DrawInfoWindow()
{
    ClearDrawingArea();
    DrawInfoPage();
}

// Each drawing is shown at every client size, and in every bead state if it
// shows the beads; a new drawing of the program is one row here.
struct ProgramDrawing {
    const char* name;
    void (*draw)();
    bool showsBeads;
};
const ProgramDrawing ProgramDrawings[] = {
    {"abacus", DrawAbacusWindow, true},  // frame, beads and value readout
    {"about", DrawAboutWindow, false},   // the about page in the stroke font
    {"info", DrawInfoWindow, false},     // the info page
};

struct ClientSize {
    int width, height;
};
const ClientSize ClientSizes[] = {
    {800, 600},    // the usual window
    {424, 561},    // the client area of the window as it starts
    {1001, 675},   // a page's line step whose cap is exactly 31.5
    {800, 201},    // low: the pages' first lines reach into the bar
    {1024, 702},   // a maximised window
    {326, 500},    // narrow
    {333, 257},    // sizes that divide unevenly
    {20, 20},      // too small for any bead
    {640, 51},     // rows of zero height
    {1920, 1080},  // large
    {3840, 2160},  // larger than the caches: the clear waits for the drawing over it
};

struct BeadState {
    const char* name;
    void (*set)();
};
const BeadState BeadStates[] = {
    {"start", BeadsAtStart},
    {"mixed", BeadsMixed},
    {"all-ten", BeadsAllTen},
};

struct Rng {
    uint64_t state;

    // splitmix64: the same numbers from every compiler and library.
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough in [lo, hi].
    int64_t Range(int64_t lo, int64_t hi)
    {
        return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return Range(0, 99) < percent; }
};

const COLORREF Palette[] = {RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(0, 0, 255),    RGB(255, 255, 0),
                            RGB(0, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),      RGB(200, 120, 40)};

COLORREF AnyColour(Rng& r) { return Palette[r.Range(0, sizeof Palette / sizeof Palette[0] - 1)]; }

LONG Near(Rng& r, int extent) { return static_cast<LONG>(r.Range(-5, extent + 5)); }

// Far from the surface, |v| <= 2^maxBits <= 2^27.
LONG Far(Rng& r, int maxBits)
{
    int bits = static_cast<int>(r.Range(5, maxBits));
    LONG v = static_cast<LONG>(r.Range(0, int64_t{1} << bits));
    return r.Chance(50) ? -v : v;
}

struct Space {
    int width, height;
};

POINT NearPoint(Rng& r, const Space& s) { return POINT{Near(r, s.width), Near(r, s.height)}; }

POINT FarPoint(Rng& r, const Space& s, int rowBits)
{
    POINT p = NearPoint(r, s);
    switch (r.Range(0, 2)) {
    case 0: p.x = Far(r, 27); break;
    case 1: p.y = Far(r, rowBits); break;
    default:
        p.x = Far(r, 27);
        p.y = Far(r, rowBits);
    }
    return p;
}

POINT AnyPoint(Rng& r, const Space& s, int farPercent, int rowBits = 27)
{
    return r.Chance(farPercent) ? FarPoint(r, s, rowBits) : NearPoint(r, s);
}

// A step whose slope makes ties: u even and v odd, so v*i/u ends in .5.
POINT TieStep(Rng& r, POINT from, bool distant)
{
    int64_t u = 2 * r.Range(1, 3);
    int64_t v = 2 * r.Range(0, u / 2 - 1) + 1;
    int64_t k = distant ? r.Range(1, (int64_t{1} << 26) / u) : r.Range(1, 4);
    int64_t dx = k * u, dy = k * v;
    if (r.Chance(50)) std::swap(dx, dy);
    if (r.Chance(50)) dx = -dx;
    if (r.Chance(50)) dy = -dy;
    return POINT{static_cast<LONG>(from.x + dx), static_cast<LONG>(from.y + dy)};
}

// Tie steps are taken only from points near the surface, to stay in range.
bool IsNear(POINT p) { return p.x > -100 && p.x < 100 && p.y > -100 && p.y < 100; }

// Arguments are drawn one statement at a time: their order of evaluation is unspecified.
Op RandomPen(Rng& r)
{
    PenChoice choice = static_cast<PenChoice>(r.Range(SolidPen0, StockNullPen));
    return Pen(choice, AnyColour(r));
}

Op RandomBrush(Rng& r)
{
    BrushChoice choice = static_cast<BrushChoice>(r.Range(SolidBrush, StockNullBrush));
    return Brush(choice, AnyColour(r));
}

// Far points on opposite sides of a point near the surface, so that the
// segment between them crosses the surface; |y - near| <= 2^rowBits.
std::vector<POINT> ThroughPoints(Rng& r, const Space& s, int rowBits)
{
    POINT n = NearPoint(r, s);
    if (r.Chance(40)) {
        POINT step = TieStep(r, POINT{0, 0}, false);
        int64_t sx = std::max<int64_t>(1, std::abs(step.x)), sy = std::max<int64_t>(1, std::abs(step.y));
        int64_t most = std::min((int64_t{1} << 25) / std::max(sx, sy), (int64_t{1} << rowBits) / sy);
        int64_t back = r.Range(1, most);
        int64_t ahead = r.Range(1, most);
        return {POINT{static_cast<LONG>(n.x - back * step.x), static_cast<LONG>(n.y - back * step.y)},
                POINT{static_cast<LONG>(n.x + ahead * step.x), static_cast<LONG>(n.y + ahead * step.y)}};
    }
    POINT from = {n.x + Far(r, 26), n.y + Far(r, std::min(26, rowBits))};
    POINT to = {static_cast<LONG>(2 * n.x - from.x + r.Range(-2, 2)),
                static_cast<LONG>(2 * n.y - from.y + r.Range(-2, 2))};
    return {from, to};
}

Op RandomLines(Rng& r, const Space& s)
{
    std::vector<POINT> points = {AnyPoint(r, s, 10)};
    if (r.Chance(15)) points = ThroughPoints(r, s, 26);
    int64_t count = r.Range(2, 6);
    for (int64_t i = 1; i < count; ++i) {
        POINT last = points.back();
        if (IsNear(last) && r.Chance(30))
            points.push_back(TieStep(r, last, r.Chance(20)));
        else if (r.Chance(5))
            points.push_back(last);
        else
            points.push_back(AnyPoint(r, s, 10));
    }
    if (count > 2 && r.Chance(20)) points.push_back(points[0]);
    return Lines(points);
}

std::vector<POINT> CollinearPoints(Rng& r, const Space& s, int64_t count)
{
    POINT base = NearPoint(r, s);
    int64_t dx = r.Range(-4, 4), dy = r.Range(-4, 4);
    std::vector<POINT> points;
    for (int64_t i = 0; i < count; ++i) {
        int64_t t = r.Range(-4, 4);
        points.push_back(POINT{static_cast<LONG>(base.x + t * dx), static_cast<LONG>(base.y + t * dy)});
    }
    return points;
}

Op RandomPolygon(Rng& r, const Space& s)
{
    int64_t count = r.Chance(6)    ? r.Range(0, 2)
                    : r.Chance(55) ? r.Range(3, 5)
                    : r.Chance(90) ? r.Range(6, 12)
                                   : r.Range(13, 40);
    if (r.Chance(10)) return Poly(CollinearPoints(r, s, count));
    if (r.Chance(4)) return Poly(std::vector<POINT>(static_cast<size_t>(count), NearPoint(r, s)));
    int farPercent = r.Chance(8) ? 30 : 0;
    // Windows' polygon fill walks every row of the polygon, so far rows are rare.
    int rowBits = r.Chance(1) ? 26 : 18;
    std::vector<POINT> points;
    if (count >= 3 && r.Chance(10)) points = ThroughPoints(r, s, rowBits);
    while (static_cast<int64_t>(points.size()) < count) {
        if (!points.empty() && r.Chance(8))
            points.push_back(points.back());
        else if (!points.empty() && IsNear(points.back()) && r.Chance(15))
            points.push_back(TieStep(r, points.back(), false));
        else
            points.push_back(AnyPoint(r, s, farPercent, rowBits));
    }
    return Poly(points);
}

// Two corners: anywhere near, a small rectangle, or far.
std::vector<POINT> RandomCorners(Rng& r, const Space& s)
{
    POINT a = NearPoint(r, s), b = NearPoint(r, s);
    int64_t kind = r.Range(0, 99);
    if (kind < 25)
        b = POINT{static_cast<LONG>(a.x + r.Range(-3, 3)), static_cast<LONG>(a.y + r.Range(-3, 3))};
    else if (kind < 35)
        b = FarPoint(r, s, 27);
    else if (kind < 40) {
        a = FarPoint(r, s, 27);
        b = FarPoint(r, s, 27);
    }
    return {a, b};
}

Op RandomRectangle(Rng& r, const Space& s)
{
    std::vector<POINT> c = RandomCorners(r, s);
    return Rect(c[0].x, c[0].y, c[1].x, c[1].y);
}

Op RandomClip(Rng& r, const Space& s)
{
    std::vector<POINT> c = RandomCorners(r, s);
    if (r.Chance(10)) c[1].x = c[0].x;  // empty
    return Clip(c[0].x, c[0].y, c[1].x, c[1].y);
}

std::vector<Op> RandomOps(Rng& r, const Space& s)
{
    std::vector<Op> ops;
    int64_t count = r.Range(1, 7);
    for (int64_t i = 0; i < count; ++i) {
        int64_t pick = r.Range(0, 99);
        if (pick < 14)
            ops.push_back(RandomPen(r));
        else if (pick < 24)
            ops.push_back(RandomBrush(r));
        else if (pick < 32)
            ops.push_back(RandomClip(r, s));
        else if (pick < 58)
            ops.push_back(RandomLines(r, s));
        else if (pick < 82)
            ops.push_back(RandomPolygon(r, s));
        else
            ops.push_back(RandomRectangle(r, s));
    }
    return ops;
}

uint64_t Mix(uint64_t v)
{
    Rng r{v};
    return r.Next();
}

struct Case {
    std::string name;
    int width, height;
    std::vector<Op> ops;
    const ProgramDrawing* drawing;  // program cases only
    const BeadState* beads;
};

Case RandomCase(uint64_t seed, int index)
{
    Rng r{Mix(seed ^ Mix(static_cast<uint64_t>(index)))};
    int64_t size = r.Range(0, 9);
    Space s = size == 0   ? Space{static_cast<int>(r.Range(1, 4)), static_cast<int>(r.Range(1, 4))}
              : size == 1 ? Space{static_cast<int>(r.Range(49, 200)), static_cast<int>(r.Range(37, 150))}
                          : Space{static_cast<int>(r.Range(5, 48)), static_cast<int>(r.Range(5, 36))};
    char name[32];
    snprintf(name, sizeof name, "random/%d", index);
    return Case{name, s.width, s.height, RandomOps(r, s), nullptr, nullptr};
}

Case EdgeCaseOf(const EdgeCase& e)
{
    std::vector<Op> ops = {Pen(SolidPen0), Brush(SolidBrush)};
    ops.insert(ops.end(), e.ops.begin(), e.ops.end());
    return Case{std::string("edge/") + e.name, e.width, e.height, ops, nullptr, nullptr};
}

std::vector<Case> ProgramCases()
{
    std::vector<Case> cases;
    for (const ProgramDrawing& d : ProgramDrawings)
        for (const ClientSize& size : ClientSizes)
            for (const BeadState& b : BeadStates) {
                std::string name = std::string("program/") + d.name + "/" + std::to_string(size.width) + "x" +
                                   std::to_string(size.height);
                if (d.showsBeads) name += std::string("/") + b.name;
                cases.push_back(Case{name, size.width, size.height, {}, &d, &b});
                if (!d.showsBeads) break;
            }
    return cases;
}

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap, oldPen, oldBrush;
    uint32_t* bits;
    int width, height;
};

bool OpenCanvas(Canvas& c, int width, int height)
{
    c.dc = CreateCompatibleDC(NULL);
    c.bitmap = CreateTopDownDib(c.dc, width, height, &c.bits);
    if (!c.bitmap || !c.bits) {
        if (c.bitmap) DeleteObject(c.bitmap);
        DeleteDC(c.dc);
        return false;
    }
    c.width = width;
    c.height = height;
    for (int i = 0; i < width * height; ++i) c.bits[i] = Background;
    c.oldBitmap = SelectObject(c.dc, c.bitmap);
    c.oldPen = SelectObject(c.dc, GetStockObject(BLACK_PEN));
    c.oldBrush = SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    return true;
}

void CloseCanvas(Canvas& c, const std::vector<HGDIOBJ>& created)
{
    SelectObject(c.dc, c.oldBitmap);
    SelectObject(c.dc, c.oldPen);
    SelectObject(c.dc, c.oldBrush);
    DeleteDC(c.dc);
    DeleteObject(c.bitmap);
    for (HGDIOBJ object : created) DeleteObject(object);
}

void DrawProgramCase(const Case& k, HDC dc)
{
    // What the program does once at start-up.
    static bool started = false;
    if (!started) {
        CreatePensAndBrushes();
        BuildGlyphIndex();
        started = true;
    }
    k.beads->set();
    ClientRect = RECT{0, 0, k.width, k.height};
    DrawingSurface.dc = dc;
    k.drawing->draw();
}

// Draws the case; `pixels` receives the surface, rows top-down.
bool DrawCase(const Case& k, std::vector<uint32_t>& pixels)
{
    Canvas c;
    if (!OpenCanvas(c, k.width, k.height)) return false;
    Drawing d{c.dc, {}};
    if (k.drawing)
        DrawProgramCase(k, c.dc);
    else
        for (const Op& op : k.ops) Execute(d, op);
    GdiFlush();
    pixels.assign(c.bits, c.bits + static_cast<size_t>(k.width) * k.height);
    CloseCanvas(c, d.created);
    return true;
}

// FNV-1a over the size and the pixels' bytes.
uint64_t HashOf(const Case& k, const std::vector<uint32_t>& pixels)
{
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&h](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    };
    add(static_cast<uint32_t>(k.width));
    add(static_cast<uint32_t>(k.height));
    for (uint32_t p : pixels) add(p);
    return h;
}

int ListCases(uint64_t seed, int randomCount)
{
    printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::vector<uint32_t> pixels;
    auto report = [&pixels](const Case& k) {
        if (!DrawCase(k, pixels)) {
            printf("%s %dx%d failed\n", k.name.c_str(), k.width, k.height);
            return;
        }
        printf("%s %dx%d %016llx\n", k.name.c_str(), k.width, k.height,
               static_cast<unsigned long long>(HashOf(k, pixels)));
        // The listing then ends at the case that crashes, if one does.
        fflush(stdout);
    };
    for (const EdgeCase& e : EdgeCases()) report(EdgeCaseOf(e));
    for (int i = 0; i < randomCount; ++i) report(RandomCase(seed, i));
    for (const Case& k : ProgramCases()) report(k);
    return 0;
}

bool FindCase(const std::string& name, uint64_t seed, Case& found)
{
    int index = 0;
    if (sscanf(name.c_str(), "random/%d", &index) == 1 && index >= 0) {
        found = RandomCase(seed, index);
        return found.name == name;
    }
    for (const EdgeCase& e : EdgeCases())
        if (EdgeCaseOf(e).name == name) {
            found = EdgeCaseOf(e);
            return true;
        }
    for (const Case& k : ProgramCases())
        if (k.name == name) {
            found = k;
            return true;
        }
    return false;
}

// The file holds width and height as 32-bit integers, then the pixels.
int DumpCase(const std::string& name, uint64_t seed, const char* path)
{
    Case k;
    if (!FindCase(name, seed, k)) {
        fprintf(stderr, "gdi_scenes: no case %s\n", name.c_str());
        return 2;
    }
    printf("%s %dx%d\n", k.name.c_str(), k.width, k.height);
    for (const Op& op : k.ops) printf("  %s\n", Describe(op).c_str());
    std::vector<uint32_t> pixels;
    if (!DrawCase(k, pixels)) return 1;
    FILE* f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "gdi_scenes: cannot write %s\n", path);
        return 1;
    }
    int32_t size[2] = {k.width, k.height};
    bool ok = fwrite(size, sizeof size, 1, f) == 1 && fwrite(pixels.data(), 4, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && ok ? 0 : 1;
}

uint64_t ClockSeed()
{
    return Mix(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) % 1000000000000ull;
}

}  // namespace

int main(int argc, char** argv)
{
    SceneOptions o;
    if (!ReadSceneOptions(argc, argv, "gdi_scenes", ClockSeed(), 10000, &o)) return 2;
    if (o.dumpName) return DumpCase(o.dumpName, o.seed, o.dumpPath);
    return ListCases(o.seed, o.count);
}
