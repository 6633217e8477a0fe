/*
 * Wraps GDI drawing in functions that use the device context held in DrawingSurface, which must be
 * set before they draw. CreatePensAndBrushes has to run before green, yellow or blue is chosen,
 * because SetDrawColour only picks among stored handles. The chosen pair stays current until
 * SetDrawColour or ClearDrawingArea replaces it.
 */
#include "gfx/drawing_surface.h"

DrawingSurfaceType DrawingSurface;
RECT ClientRect;

void CreatePensAndBrushes()
{
    DrawingSurface.greenPen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    DrawingSurface.yellowPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    DrawingSurface.bluePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    DrawingSurface.greenBrush = CreateSolidBrush(RGB(0, 255, 0));
    DrawingSurface.yellowBrush = CreateSolidBrush(RGB(255, 255, 0));
    DrawingSurface.blueBrush = CreateSolidBrush(RGB(0, 0, 255));
}

// The palette's pen and brush for a colour number; white is the stock pair,
// fetched each time. Numbers outside the palette leave both unchanged.
static void ChoosePalette(DrawColour colour, HPEN& pen, HBRUSH& brush)
{
    switch (colour) {
    case WhiteColour:
        pen = (HPEN)GetStockObject(WHITE_PEN);
        brush = (HBRUSH)GetStockObject(WHITE_BRUSH);
        break;
    case GreenColour:
        pen = DrawingSurface.greenPen;
        brush = DrawingSurface.greenBrush;
        break;
    case YellowColour:
        pen = DrawingSurface.yellowPen;
        brush = DrawingSurface.yellowBrush;
        break;
    case BlueColour:
        pen = DrawingSurface.bluePen;
        brush = DrawingSurface.blueBrush;
        break;
    }
}

void SetDrawColour(DrawColour colour)
{
    // The current fields are passed by reference, so an unknown number keeps the last pair: 10
    // followed by 3 stays green.
    ChoosePalette(colour, DrawingSurface.currentPen, DrawingSurface.currentBrush);
    // The pen goes first, and both are selected again even for an unknown number.
    SelectObject(DrawingSurface.dc, DrawingSurface.currentPen);
    SelectObject(DrawingSurface.dc, DrawingSurface.currentBrush);
}

void MoveTo(int32_t x, int32_t y) { MoveToEx(DrawingSurface.dc, x, y, NULL); }

// The device context argument picks GDI's three-parameter overload, so this does not call itself.
void LineTo(int32_t x, int32_t y) { ::LineTo(DrawingSurface.dc, x, y); }

void ClearDrawingArea()
{
    DrawingSurface.currentBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    SelectObject(DrawingSurface.dc, DrawingSurface.currentBrush);
    DrawingSurface.currentPen = (HPEN)GetStockObject(WHITE_PEN);
    SelectObject(DrawingSurface.dc, DrawingSurface.currentPen);
    const RECT& r = ClientRect;
    // Intersecting can only shrink the clip region, which keeps later drawing off the button bar;
    // a 400 by 330 client area at (0, 0) leaves rows 30 to 329.
    IntersectClipRect(DrawingSurface.dc, r.left, r.top + ButtonBarHeight, r.right, r.bottom);
    // White outlines the black area, and lines drawn next stay white.
    Rectangle(DrawingSurface.dc, r.left, r.top + ButtonBarHeight, r.right, r.bottom);
}
