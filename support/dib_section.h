// A 32-bit top-down DIB section, as off-screen drawing on Windows uses it.
// Plain Win32: it builds against the real <windows.h> as against ours.
#pragma once
#include <windows.h>

#include <cstdint>

inline HBITMAP CreateTopDownDib(HDC dc, int width, int height, uint32_t** pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: row 0 is the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    *pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}
