// The classic (Windows Standard) colour scheme that the layer's controls and
// window frames are drawn in.
#pragma once
#include <windows.h>

inline COLORREF SysColour(int index)
{
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    }
    return RGB(0, 0, 0);
}

// Fills a rectangle of a DC with a system colour.
void FillWithColour(HDC dc, const RECT& r, int colourIndex);

// Title bars of the active and of an inactive window.
const COLORREF ActiveCaptionColour = RGB(10, 36, 106);
const COLORREF InactiveCaptionColour = RGB(128, 128, 128);
