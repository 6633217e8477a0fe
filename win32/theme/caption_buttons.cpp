#include "theme/caption_buttons.h"

#include <algorithm>

#include "theme/classic_colours.h"
#include "theme/frame_metrics.h"

void DrawCaptionButton(HDC dc, const RECT& b, CaptionGlyph glyph, bool pushed, bool disabled)
{
    FillWithColour(dc, b, COLOR_3DDKSHADOW);
    FillWithColour(dc, RECT{b.left, b.top, b.right - 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_BTNSHADOW);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 2, b.bottom - 2}, COLOR_BTNFACE);
    int shift = pushed ? 1 : 0;
    int cx = (b.left + b.right) / 2 + shift, cy = (b.top + b.bottom) / 2 + shift;
    int colour = disabled ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
    switch (glyph) {
    case CaptionGlyph::Close:
        for (int i = -3; i <= 3; ++i) {
            FillWithColour(dc, RECT{cx + i, cy + i, cx + i + 2, cy + i + 1}, colour);
            FillWithColour(dc, RECT{cx - i, cy + i, cx - i + 2, cy + i + 1}, colour);
        }
        break;
    case CaptionGlyph::Minimize: FillWithColour(dc, RECT{cx - 3, cy + 3, cx + 3, cy + 5}, colour); break;
    case CaptionGlyph::Maximize:
    case CaptionGlyph::Restore:
        FillWithColour(dc, RECT{cx - 4, cy - 4, cx + 5, cy - 2}, colour);
        FillWithColour(dc, RECT{cx - 4, cy - 4, cx - 3, cy + 4}, colour);
        FillWithColour(dc, RECT{cx + 4, cy - 4, cx + 5, cy + 4}, colour);
        FillWithColour(dc, RECT{cx - 4, cy + 3, cx + 5, cy + 4}, colour);
        break;
    }
}

void DrawSystemMenuIcon(HDC dc, int x, int y)
{
    FillWithColour(dc, RECT{x, y, x + SmallIconSize, y + SmallIconSize}, COLOR_BTNFACE);
}
