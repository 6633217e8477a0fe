#include "theme/classic_colours.h"

void FillWithColour(HDC dc, const RECT& r, int colourIndex)
{
    // One brush per system colour, made when first needed.
    static HBRUSH brushes[32];
    HBRUSH& b = brushes[colourIndex & 31];
    if (!b) b = CreateSolidBrush(SysColour(colourIndex));
    FillRect(dc, &r, b);
}
