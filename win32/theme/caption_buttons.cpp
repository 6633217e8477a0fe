#include "theme/caption_buttons.h"

#include <algorithm>
#include <vector>

#include "theme/classic_colours.h"
#include "theme/frame_metrics.h"

namespace {

// A glyph is laid out on a square em two pixels inside the largest square
// centred in the button, as a caption font of that size would be. Each edge
// is a fraction of the em rounded to the nearest pixel (halves up) on its
// own, so that a stroke's width may differ by a pixel between two glyphs.
struct Em {
    int x, y, size;
    int At(int num, int den) const { return (size * num + den / 2) / den; }
};

Em EmOf(const RECT& b)
{
    int w = b.right - b.left, h = b.bottom - b.top, side = std::min(w, h);
    return Em{b.left + (w - side) / 2 + 1, b.top + (h - side) / 2 + 1, side - 2};
}

using Shape = std::vector<RECT>;

void Add(Shape& s, const Em& em, int left, int top, int right, int bottom)
{
    if (left < right && top < bottom) s.push_back(RECT{em.x + left, em.y + top, em.x + right, em.y + bottom});
}

// A window's outline, its edges given in sixteenths of the em: a title bar
// of two sixteenths, sides and bottom of one. Where `front` is given, that
// window lies in front and hides what it covers.
void AddWindow(Shape& s, const Em& em, const RECT& w, const RECT* front = nullptr)
{
    auto at = [&em](int sixteenths) { return em.At(sixteenths, 16); };
    int left = at(w.left), top = at(w.top), right = at(w.right), bottom = at(w.bottom), barEnd = at(w.top + 2);
    Add(s, em, left, top, right, barEnd);
    Add(s, em, at(w.right - 1), barEnd, right, bottom);
    if (!front) {
        Add(s, em, left, barEnd, at(w.left + 1), bottom);
        Add(s, em, left, at(w.bottom - 1), right, bottom);
        return;
    }
    // Behind: the left side down to the front window, and the bottom right
    // of the front window.
    Add(s, em, left, barEnd, at(w.left + 1), std::min(bottom, at(front->top)));
    Add(s, em, at(front->right), at(w.bottom - 1), right, bottom);
}

Shape GlyphShape(CaptionGlyph glyph, const Em& em)
{
    Shape s;
    switch (glyph) {
    case CaptionGlyph::Close: {
        // Two diagonals, each row a run of 2h+1 pixels centred on them.
        int from = em.At(1, 6), size = em.size - 2 * from, h = em.At(1, 12);
        for (int i = 0; i < size; ++i) {
            int top = from + i, bottom = top + 1;
            Add(s, em, from + std::max(0, i - h), top, from + std::min(size, i + h + 1), bottom);
            Add(s, em, from + std::max(0, size - 1 - i - h), top, from + std::min(size, size - i + h), bottom);
        }
        break;
    }
    // The bar rests on the windows' bottom edge, as thick as their title bar.
    case CaptionGlyph::Minimize: Add(s, em, em.At(7, 64), em.At(12, 16), em.At(10, 16), em.At(14, 16)); break;
    case CaptionGlyph::Maximize: AddWindow(s, em, RECT{1, 3, 13, 14}); break;
    case CaptionGlyph::Restore: {
        const RECT front = {1, 7, 10, 14};
        AddWindow(s, em, RECT{4, 3, 13, 10}, &front);
        AddWindow(s, em, front);
        break;
    }
    }
    return s;
}

void FillShape(HDC dc, const Shape& s, int dx, int dy, int colour)
{
    for (const RECT& r : s) FillWithColour(dc, RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, colour);
}

// Two one-pixel edges: the outer, then the inner, each lit at the top left
// and shaded at the bottom right.
void DrawEdges(HDC dc, const RECT& b, int outerLit, int outerShade, int innerLit, int innerShade)
{
    FillWithColour(dc, b, outerShade);
    FillWithColour(dc, RECT{b.left, b.top, b.right - 1, b.bottom - 1}, outerLit);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, innerShade);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 2, b.bottom - 2}, innerLit);
    FillWithColour(dc, RECT{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}, COLOR_BTNFACE);
}

// The icon is drawn in the program's own colours.
enum IconColour { Black, White, Green, Yellow };

void FillIconRect(HDC dc, const RECT& r, IconColour c)
{
    static const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0), RGB(255, 255, 0)};
    static HBRUSH brushes[4];
    if (!brushes[c]) brushes[c] = CreateSolidBrush(colours[c]);
    FillRect(dc, &r, brushes[c]);
}

}  // namespace

void DrawCaptionButton(HDC dc, const RECT& b, CaptionGlyph glyph, bool pushed, bool disabled)
{
    if (pushed)
        DrawEdges(dc, b, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT);
    else
        DrawEdges(dc, b, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    Shape shape = GlyphShape(glyph, EmOf(b));
    if (disabled) {
        // Etched: a highlight a pixel down and right shows beneath the grey.
        FillShape(dc, shape, 1, 1, COLOR_BTNHIGHLIGHT);
        FillShape(dc, shape, 0, 0, COLOR_BTNSHADOW);
    } else {
        FillShape(dc, shape, 0, 0, COLOR_BTNTEXT);
    }
}

void DrawSystemMenuIcon(HDC dc, int x, int y)
{
    auto fill = [dc, x, y](int left, int top, int right, int bottom, IconColour c) {
        FillIconRect(dc, RECT{x + left, y + top, x + right, y + bottom}, c);
    };
    // The abacus's white frame on black, and three wires, each with its four
    // beads (green, yellow, yellow, green) parted at another place.
    const int n = SmallIconSize, beads = 4, pitch = 3, beadWidth = 2, beadHeight = 3;
    const IconColour colours[beads] = {Green, Yellow, Yellow, Green};
    fill(0, 0, n, n, White);
    fill(1, 1, n - 1, n - 1, Black);
    for (int wire = 0; wire < 3; ++wire) {
        int top = 3 + wire * (beadHeight + 1), counted = 2 * wire;
        fill(1, top + 1, n - 1, top + 2, White);
        // Counted beads lie from the left edge, the rest against the right.
        int rightStart = n - 1 - (pitch * (beads - counted - 1) + beadWidth);
        for (int b = 0; b < beads; ++b) {
            int left = b < counted ? 1 + pitch * b : rightStart + pitch * (b - counted);
            fill(left, top, left + beadWidth, top + beadHeight, colours[b]);
        }
    }
}
