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

void SetDrawColour(DrawColour colour)
{
    switch (colour) {
    case WhiteColour: DrawingSurface.currentPen = (HPEN)GetStockObject(WHITE_PEN); break;
    case GreenColour: DrawingSurface.currentPen = DrawingSurface.greenPen; break;
    case YellowColour: DrawingSurface.currentPen = DrawingSurface.yellowPen; break;
    case BlueColour: DrawingSurface.currentPen = DrawingSurface.bluePen; break;
    }
    SelectObject(DrawingSurface.dc, DrawingSurface.currentPen);
    switch (colour) {
    case WhiteColour: DrawingSurface.currentBrush = (HBRUSH)GetStockObject(WHITE_BRUSH); break;
    case GreenColour: DrawingSurface.currentBrush = DrawingSurface.greenBrush; break;
    case YellowColour: DrawingSurface.currentBrush = DrawingSurface.yellowBrush; break;
    case BlueColour: DrawingSurface.currentBrush = DrawingSurface.blueBrush; break;
    }
    SelectObject(DrawingSurface.dc, DrawingSurface.currentBrush);
}

void MoveTo(int32_t x, int32_t y) { MoveToEx(DrawingSurface.dc, x, y, NULL); }

void LineTo(int32_t x, int32_t y) { ::LineTo(DrawingSurface.dc, x, y); }

void ClearDrawingArea()
{
    DrawingSurface.currentBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    SelectObject(DrawingSurface.dc, DrawingSurface.currentBrush);
    DrawingSurface.currentPen = (HPEN)GetStockObject(WHITE_PEN);
    SelectObject(DrawingSurface.dc, DrawingSurface.currentPen);
    const RECT& r = ClientRect;
    IntersectClipRect(DrawingSurface.dc, r.left, r.top + ButtonBarHeight, r.right, r.bottom);
    Rectangle(DrawingSurface.dc, r.left, r.top + ButtonBarHeight, r.right, r.bottom);
}
