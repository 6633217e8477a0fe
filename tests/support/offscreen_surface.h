// An off-screen 32-bit surface made current on the drawing surface, as the
// program's drawing code expects, with the client rectangle set to its size.
#pragma once
#include <windows.h>

#include <cstdint>

struct OffscreenSurface {
    HDC dc;
    HBITMAP bitmap;
    uint32_t* pixels;
    int width, height;
};

// Fills the surface with `fill` so untouched pixels can be told apart.
OffscreenSurface OpenOffscreen(int width, int height, uint32_t fill = 0x123456);
void CloseOffscreen(OffscreenSurface& s);
uint32_t PixelAt(const OffscreenSurface& s, int x, int y);
