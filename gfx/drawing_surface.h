// The one drawing surface that all drawing goes through: the current device
// context, the client rectangle and the palette of four drawing colours.
#pragma once
#include <windows.h>

#include <cstdint>

typedef int32_t DrawColour;
const DrawColour BlueColour = 9;
const DrawColour GreenColour = 10;
const DrawColour YellowColour = 14;
const DrawColour WhiteColour = 15;

// Height of the button bar, which the drawing area leaves out at the top.
const int32_t ButtonBarHeight = 30;

struct DrawingSurfaceType {
    HDC dc;  // valid only inside one drawing bracket
    HPEN greenPen, yellowPen, bluePen;
    HBRUSH greenBrush, yellowBrush, blueBrush;
    HPEN currentPen;
    HBRUSH currentBrush;
};

extern DrawingSurfaceType DrawingSurface;
extern RECT ClientRect;

void CreatePensAndBrushes();
void SetDrawColour(DrawColour colour);
void MoveTo(int32_t x, int32_t y);
void LineTo(int32_t x, int32_t y);
void ClearDrawingArea();
