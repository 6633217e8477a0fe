// Pens, brushes and DIB sections, and the stock objects.
#include <windows.h>

#include <unordered_set>

#include "gdi/deferred_fill.h"
#include "gdi/gdi_internal.h"
#include "trace.h"

namespace {

// Registries are never destroyed: what they hold lives until the process
// ends, and must stay reachable while exit handlers run.
std::unordered_set<GdiObject*>& LiveObjects()
{
    static auto* live = new std::unordered_set<GdiObject*>;
    return *live;
}

GdiBrush stockBrushes[] = {
    {{GdiType::Brush, true}, false, RGB(255, 255, 255)},  // WHITE_BRUSH
    {{GdiType::Brush, true}, false, RGB(192, 192, 192)},  // LTGRAY_BRUSH
    {{GdiType::Brush, true}, false, RGB(128, 128, 128)},  // GRAY_BRUSH
    {{GdiType::Brush, true}, false, RGB(64, 64, 64)},     // DKGRAY_BRUSH
    {{GdiType::Brush, true}, false, RGB(0, 0, 0)},        // BLACK_BRUSH
    {{GdiType::Brush, true}, true, RGB(0, 0, 0)},         // NULL_BRUSH
};

GdiPen stockPens[] = {
    {{GdiType::Pen, true}, PS_SOLID, RGB(255, 255, 255)},  // WHITE_PEN
    {{GdiType::Pen, true}, PS_SOLID, RGB(0, 0, 0)},        // BLACK_PEN
    {{GdiType::Pen, true}, PS_NULL, RGB(0, 0, 0)},         // NULL_PEN
};

// What a fresh memory DC has selected: a 1x1 bitmap that nothing sees.
uint32_t defaultBitmapPixel;
GdiBitmap defaultBitmap = {{GdiType::Bitmap, true}, {&defaultBitmapPixel, 1, 1, 1, {0, 0, 0, 0}}, {}};

}  // namespace

GdiObject* ObjectFromHandle(HGDIOBJ h)
{
    GdiObject* obj = static_cast<GdiObject*>(h);
    if (!obj) return nullptr;
    for (GdiBrush& b : stockBrushes)
        if (obj == &b) return obj;
    for (GdiPen& p : stockPens)
        if (obj == &p) return obj;
    if (obj == &defaultBitmap) return obj;
    return LiveObjects().count(obj) ? obj : nullptr;
}

GdiBitmap* DefaultBitmap() { return &defaultBitmap; }

void CountLiveObjects(int* pens, int* brushes, int* bitmaps)
{
    *pens = *brushes = *bitmaps = 0;
    for (GdiObject* obj : LiveObjects()) {
        switch (obj->type) {
        case GdiType::Pen: ++*pens; break;
        case GdiType::Brush: ++*brushes; break;
        case GdiType::Bitmap: ++*bitmaps; break;
        }
    }
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    WIN32_TRACE("CreatePen", iStyle, cWidth, color);
    // Only cosmetic solid and null pens exist here; any width draws one pixel wide.
    GdiPen* pen = new GdiPen{{GdiType::Pen, false}, iStyle == PS_NULL ? PS_NULL : PS_SOLID, color & 0xFFFFFFu};
    LiveObjects().insert(pen);
    return reinterpret_cast<HPEN>(static_cast<GdiObject*>(pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    WIN32_TRACE("CreateSolidBrush", color);
    GdiBrush* brush = new GdiBrush{{GdiType::Brush, false}, false, color & 0xFFFFFFu};
    LiveObjects().insert(brush);
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(brush));
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    WIN32_TRACE("GetStockObject", i);
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH) return static_cast<GdiObject*>(&stockBrushes[i - WHITE_BRUSH]);
    if (i >= WHITE_PEN && i <= NULL_PEN) return static_cast<GdiObject*>(&stockPens[i - WHITE_PEN]);
    return nullptr;
}

GdiPen* DefaultPen() { return &stockPens[BLACK_PEN - WHITE_PEN]; }
GdiBrush* DefaultBrush() { return &stockBrushes[WHITE_BRUSH]; }

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    GdiObject* obj = ObjectFromHandle(ho);
    if (!obj) return FALSE;
    if (obj->stock) return TRUE;
    if (ObjectIsSelected(obj)) return FALSE;
    LiveObjects().erase(obj);
    switch (obj->type) {
    case GdiType::Pen: delete static_cast<GdiPen*>(obj); break;
    case GdiType::Brush: delete static_cast<GdiBrush*>(obj); break;
    case GdiType::Bitmap:
        ReleaseSurface(&static_cast<GdiBitmap*>(obj)->surface);
        delete static_cast<GdiBitmap*>(obj);
        break;
    }
    return TRUE;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    if (ppvBits) *ppvBits = nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return nullptr;
    int64_t width = h.biWidth;
    int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    if (width * height > (int64_t{1} << 28)) return nullptr;
    GdiBitmap* bitmap = new GdiBitmap{{GdiType::Bitmap, false}, {}, {}};
    bitmap->storage.assign(static_cast<size_t>(width * height), 0);
    Surface& s = bitmap->surface;
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(height);
    s.dirty = RECT{0, 0, 0, 0};
    if (h.biHeight < 0) {
        s.bits = bitmap->storage.data();
        s.stride = s.width;
    } else {
        // Bottom-up: row 0 of the picture is the last row in memory.
        s.bits = bitmap->storage.data() + (height - 1) * width;
        s.stride = -s.width;
    }
    LiveObjects().insert(bitmap);
    if (ppvBits) *ppvBits = bitmap->storage.data();
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(bitmap));
}

BOOL WINAPI GdiFlush(void)
{
    SettleAllFills();
    return TRUE;
}
