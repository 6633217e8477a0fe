// Pens, brushes and DIB sections, and the stock objects.
#include <windows.h>

#include "gdi/display_list.h"
#include "gdi/gdi_counts.h"
#include "gdi/gdi_internal.h"
#include "gdi/handles.h"
#include "trace.h"

namespace {

GdiBrush stockBrushes[] = {
    {{GdiType::Brush, true, nullptr}, false, RGB(255, 255, 255)},  // WHITE_BRUSH
    {{GdiType::Brush, true, nullptr}, false, RGB(192, 192, 192)},  // LTGRAY_BRUSH
    {{GdiType::Brush, true, nullptr}, false, RGB(128, 128, 128)},  // GRAY_BRUSH
    {{GdiType::Brush, true, nullptr}, false, RGB(64, 64, 64)},     // DKGRAY_BRUSH
    {{GdiType::Brush, true, nullptr}, false, RGB(0, 0, 0)},        // BLACK_BRUSH
    {{GdiType::Brush, true, nullptr}, true, RGB(0, 0, 0)},         // NULL_BRUSH
};

GdiPen stockPens[] = {
    {{GdiType::Pen, true, nullptr}, PS_SOLID, RGB(255, 255, 255)},  // WHITE_PEN
    {{GdiType::Pen, true, nullptr}, PS_SOLID, RGB(0, 0, 0)},        // BLACK_PEN
    {{GdiType::Pen, true, nullptr}, PS_NULL, RGB(0, 0, 0)},         // NULL_PEN
};

// What a fresh memory DC has selected: a 1x1 bitmap that nothing sees.
uint32_t defaultBitmapPixel;
GdiBitmap defaultBitmap = {{GdiType::Bitmap, true, nullptr}, {&defaultBitmapPixel, 1, 1, 1, {0, 0, 0, 0}}, {}};

// False when GDI has no handle left for it.
bool AddObject(GdiObject* obj)
{
    obj->handle = AddGdiHandle(GdiHandleKind::Object, obj);
    return obj->handle != nullptr;
}

// The stock objects take their handles when first asked for, whoever asks.
void AddStockObjects()
{
    static const bool added = [] {
        for (GdiBrush& b : stockBrushes) AddObject(&b);
        for (GdiPen& p : stockPens) AddObject(&p);
        return AddObject(&defaultBitmap);
    }();
    (void)added;
}

// A new object's handle; with none left, the object goes.
template <class T> HGDIOBJ HandleOrNull(T* obj)
{
    if (AddObject(obj)) return obj->handle;
    delete obj;
    return nullptr;
}

}  // namespace

GdiObject* ObjectFromHandle(HGDIOBJ h) { return static_cast<GdiObject*>(GdiHandleTarget(h, GdiHandleKind::Object)); }

GdiBitmap* DefaultBitmap()
{
    AddStockObjects();
    return &defaultBitmap;
}

namespace {

struct LiveObjectCounts {
    int pens, brushes, bitmaps;
};

bool CountObject(void* target, void* context)
{
    const GdiObject* obj = static_cast<GdiObject*>(target);
    auto* c = static_cast<LiveObjectCounts*>(context);
    if (obj->stock) return false;
    switch (obj->type) {
    case GdiType::Pen: ++c->pens; break;
    case GdiType::Brush: ++c->brushes; break;
    case GdiType::Bitmap: ++c->bitmaps; break;
    }
    return false;
}

}  // namespace

void CountLiveObjects(int* pens, int* brushes, int* bitmaps)
{
    LiveObjectCounts c = {0, 0, 0};
    AnyGdiHandleTarget(GdiHandleKind::Object, CountObject, &c);
    *pens = c.pens;
    *brushes = c.brushes;
    *bitmaps = c.bitmaps;
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    WIN32_TRACE("CreatePen", iStyle, cWidth, color);
    // Only cosmetic solid and null pens exist here; any width draws one pixel wide.
    GdiPen* pen = new GdiPen{{GdiType::Pen, false, nullptr}, iStyle == PS_NULL ? PS_NULL : PS_SOLID, color & 0xFFFFFFu};
    return static_cast<HPEN>(HandleOrNull(pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    WIN32_TRACE("CreateSolidBrush", color);
    GdiBrush* brush = new GdiBrush{{GdiType::Brush, false, nullptr}, false, color & 0xFFFFFFu};
    return static_cast<HBRUSH>(HandleOrNull(brush));
}

HGDIOBJ WINAPI GetStockObject(int i)
{
    WIN32_TRACE("GetStockObject", i);
    AddStockObjects();
    if (i >= WHITE_BRUSH && i <= NULL_BRUSH) return stockBrushes[i - WHITE_BRUSH].handle;
    if (i >= WHITE_PEN && i <= NULL_PEN) return stockPens[i - WHITE_PEN].handle;
    return nullptr;
}

GdiPen* DefaultPen()
{
    AddStockObjects();
    return &stockPens[BLACK_PEN - WHITE_PEN];
}

GdiBrush* DefaultBrush()
{
    AddStockObjects();
    return &stockBrushes[WHITE_BRUSH];
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    GdiObject* obj = ObjectFromHandle(ho);
    if (!obj) return FALSE;
    if (obj->stock) return TRUE;
    if (ObjectIsSelected(obj)) return FALSE;
    RemoveGdiHandle(obj->handle);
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
    GdiBitmap* bitmap = new GdiBitmap{{GdiType::Bitmap, false, nullptr}, {}, {}};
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
    HGDIOBJ handle = HandleOrNull(bitmap);
    if (handle && ppvBits) *ppvBits = bitmap->storage.data();
    return static_cast<HBITMAP>(handle);
}

BOOL WINAPI GdiFlush(void)
{
    FlushAllSurfaces();
    return TRUE;
}
