#include "lettering/stroke_text.h"

#include <cmath>
#include <cstdlib>

#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/glyph_table.h"

namespace {

// Below this many pixels a character is only a dot at its origin.
const int64_t DotThreshold = 3;

// The single-precision value nearest to num / den (den > 0), ties to even.
// This is what rounding the extended-precision quotient to single gives.
float SingleQuotient(int64_t num, int64_t den)
{
    if (num == 0) return 0.0f;
    bool negative = num < 0;
    __int128 a = negative ? -static_cast<__int128>(num) : num;
    // Scale so that the integer quotient has 24 significant bits.
    int e = 0;
    __int128 d = den;
    while (a / d >= (1 << 24)) d <<= 1, ++e;
    while (a / d < (1 << 23)) a <<= 1, --e;
    __int128 q = a / d, r = a % d;
    if (2 * r > d || (2 * r == d && (q & 1))) ++q;
    float value = std::ldexp(static_cast<float>(static_cast<int64_t>(q)), e);
    return negative ? -value : value;
}

// round(f × i) with halves to even; the product is exact in double for any
// text shorter than 2^29 characters.
int64_t RoundedMultiple(float f, size_t i) { return static_cast<int64_t>(std::nearbyint(static_cast<double>(f) * static_cast<double>(i))); }

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void DrawStrokeText(const char* text, size_t length, const TextFrame& frame)
{
    // 64-bit throughout, so that no frame overflows; positions narrow at the end.
    const int64_t bx = int64_t{frame.baselineEnd.x} - frame.origin.x, by = int64_t{frame.baselineEnd.y} - frame.origin.y;
    const int64_t ux = int64_t{frame.top.x} - frame.origin.x, uy = int64_t{frame.top.y} - frame.origin.y;
    if (bx == 0 && by == 0 && ux == 0 && uy == 0) return;
    if (length == 0) return;
    const int64_t n = static_cast<int64_t>(length);
    const float fx = SingleQuotient(bx, n), fy = SingleQuotient(by, n);
    const int64_t ax = bx / n, ay = by / n;
    const bool dotMode = (Abs(ax) < DotThreshold && Abs(ay) < DotThreshold) || (Abs(ux) < DotThreshold && Abs(uy) < DotThreshold);
    int64_t px = frame.origin.x, py = frame.origin.y;
    for (size_t i = 1; i <= length; ++i) {
        uint8_t code = static_cast<uint8_t>(text[i - 1]);
        if (dotMode) {
            MoveTo(static_cast<int32_t>(px), static_cast<int32_t>(py));
            LineTo(static_cast<int32_t>(px), static_cast<int32_t>(py));
        } else {
            const int32_t count = GlyphIndex.pointCount[code];
            const int32_t first = count > 0 ? GlyphIndex.firstPoint[code] : 0;
            for (int32_t k = 0; k < count; ++k) {
                uint8_t xb = GlyphIndex.pointX[first + k], yb = GlyphIndex.pointY[first + k];
                int64_t gx = GlyphPointX(xb), gy = GlyphPointY(yb);
                int64_t x = (gx * ax + gy * ux) / GLYPH_CELL + px;
                int64_t y = (gx * ay + gy * uy) / GLYPH_CELL + py;
                if (GlyphPointIsPenUp(xb)) {
                    MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
                } else {
                    // The second stroke sets the end pixel that a line leaves out.
                    LineTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
                    LineTo(static_cast<int32_t>(x), static_cast<int32_t>(y + 1));
                    MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y));
                }
            }
        }
        px = frame.origin.x + RoundedMultiple(fx, i);
        py = frame.origin.y + RoundedMultiple(fy, i);
    }
}
