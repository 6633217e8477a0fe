#include "lettering/info_pages.h"

#include "gfx/drawing_surface.h"
#include "gfx/rounding.h"
#include "lettering/page_texts.h"
#include "lettering/stroke_text.h"

// The layout is exact decimal arithmetic in integers, so the halves fall the
// same way at every client size (0.95 is 95/100, 0.8 is 8/10 and so on).
PageLayout PageLayoutFor(int32_t lineCount, int32_t widthDivisor)
{
    const int64_t w = int64_t{ClientRect.right} - ClientRect.left - 1;
    const int64_t h = int64_t{ClientRect.bottom} - ClientRect.top - 1;
    PageLayout p;
    p.xEnd = RoundHalfEven(w * 95, 100);
    p.xStart = RoundHalfEven(w * 5, 100);
    p.lineStep = RoundHalfEven(h * 8, 10 * int64_t{lineCount});
    // The width bound uses the baseline's right end, not its length.
    p.letterHeight = RoundHalfEven(p.xEnd * 15, 10 * int64_t{widthDivisor});
    const int64_t stepCap = RoundHalfEven(p.lineStep * 7, 10);
    if (stepCap < p.letterHeight) p.letterHeight = stepCap;
    p.firstBaseY = RoundHalfEven(h, 10) + p.lineStep;
    return p;
}

static void DrawPage(const PageLine* lines, int32_t lineCount, int32_t widthDivisor)
{
    const PageLayout p = PageLayoutFor(lineCount, widthDivisor);
    for (int32_t k = 0; k < lineCount; ++k) {
        int64_t baseY = p.firstBaseY + k * p.lineStep;
        TextFrame frame = {{static_cast<int32_t>(p.xStart), static_cast<int32_t>(baseY)},
                           {static_cast<int32_t>(p.xEnd), static_cast<int32_t>(baseY)},
                           {static_cast<int32_t>(p.xStart), static_cast<int32_t>(baseY - p.letterHeight)}};
        DrawStrokeText(lines[k].bytes, lines[k].length, frame);
    }
}

void DrawAboutPage() { DrawPage(AboutPageText, AboutPageLineCount, AboutPageWidthDivisor); }

void DrawInfoPage() { DrawPage(InfoPageText, InfoPageLineCount, InfoPageWidthDivisor); }
