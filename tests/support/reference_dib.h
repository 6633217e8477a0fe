// The reference that the window tests compare a window's pixels with: a DIB
// section drawn at once, each paint in a DC of its own, as a window's paint
// gets one.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

struct ReferenceDib {
    int width, height;
    uint32_t* bits = nullptr;
    HBITMAP bitmap;

    ReferenceDib(int width, int height, uint32_t fill);
    ~ReferenceDib();
    ReferenceDib(const ReferenceDib&) = delete;
    ReferenceDib& operator=(const ReferenceDib&) = delete;
    void Draw(const std::function<void(HDC)>& paint);
};
