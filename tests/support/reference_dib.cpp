#include "reference_dib.h"

#include <algorithm>

#include "dib_section.h"

ReferenceDib::ReferenceDib(int w, int h, uint32_t fill)
    : width(w), height(h), bitmap(CreateTopDownDib(NULL, w, h, &bits))
{
    std::fill_n(bits, static_cast<size_t>(w) * h, fill);
}

ReferenceDib::~ReferenceDib() { DeleteObject(bitmap); }

void ReferenceDib::Draw(const std::function<void(HDC)>& paint)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    paint(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
}
