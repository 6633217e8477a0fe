// Device contexts: memory DCs over DIB sections and window DCs over the
// USER layer's framebuffers, with the objects selected into them.
#include <windows.h>

#include <algorithm>

#include "gdi/display_list.h"
#include "gdi/gdi_counts.h"
#include "gdi/gdi_internal.h"
#include "gdi/handles.h"
#include "gdi/int_math.h"
#include "trace.h"

namespace {

// Null when GDI has no handle left for it.
DeviceContext* NewDc(Surface* surface, POINT origin, bool isMemory)
{
    DeviceContext* dc = new DeviceContext{};
    dc->handle = static_cast<HDC>(AddGdiHandle(GdiHandleKind::Dc, dc));
    if (!dc->handle) {
        delete dc;
        return nullptr;
    }
    dc->surface = surface;
    dc->origin = origin;
    SelectPen(dc, DefaultPen());
    SelectBrush(dc, DefaultBrush());
    dc->isMemory = isMemory;
    return dc;
}

bool Selects(void* dc, void* obj)
{
    const DeviceContext* d = static_cast<DeviceContext*>(dc);
    return d->pen == obj || d->brush == obj || d->bitmap == obj;
}

}  // namespace

DeviceContext* DcFromHandle(HDC hdc) { return static_cast<DeviceContext*>(GdiHandleTarget(hdc, GdiHandleKind::Dc)); }

HDC HandleOfDc(DeviceContext* dc) { return dc ? dc->handle : nullptr; }

namespace {

bool CountDc(void*, void* context)
{
    ++*static_cast<int*>(context);
    return false;
}

}  // namespace

int LiveDcCount()
{
    int n = 0;
    AnyGdiHandleTarget(GdiHandleKind::Dc, CountDc, &n);
    return n;
}

bool ObjectIsSelected(GdiObject* obj) { return AnyGdiHandleTarget(GdiHandleKind::Dc, Selects, obj); }

HDC WINAPI CreateCompatibleDC(HDC)
{
    DeviceContext* dc = NewDc(&DefaultBitmap()->surface, POINT{0, 0}, true);
    if (!dc) return nullptr;
    dc->bitmap = DefaultBitmap();
    return HandleOfDc(dc);
}

HDC CreateWindowDc(Surface* surface, POINT origin, const Region& visible)
{
    RecordWindowSurface(surface);
    DeviceContext* dc = NewDc(surface, origin, false);
    if (!dc) return nullptr;
    dc->visible = visible;
    dc->limitVisible = true;
    return HandleOfDc(dc);
}

// A DC let go leaves its surface complete for whoever reads it next.
static void FreeDc(DeviceContext* dc)
{
    if (dc->surface) FlushSurface(dc->surface);
    RemoveGdiHandle(dc->handle);
    delete dc;
}

void DestroyWindowDc(HDC hdc)
{
    if (DeviceContext* dc = DcFromHandle(hdc)) FreeDc(dc);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !dc->isMemory) return FALSE;
    FreeDc(dc);
    return TRUE;
}

void SelectPen(DeviceContext* dc, GdiPen* pen)
{
    dc->pen = pen;
    dc->penDraws = pen->style != PS_NULL;
}

void SelectBrush(DeviceContext* dc, GdiBrush* brush)
{
    dc->brush = brush;
    dc->brushFills = !brush->hollow;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    WIN32_TRACE("SelectObject", reinterpret_cast<intptr_t>(hdc), reinterpret_cast<intptr_t>(h));
    DeviceContext* dc = DcFromHandle(hdc);
    GdiObject* obj = ObjectFromHandle(h);
    if (!dc || !obj) return nullptr;
    GdiObject* old = nullptr;
    switch (obj->type) {
    case GdiType::Pen:
        old = dc->pen;
        SelectPen(dc, static_cast<GdiPen*>(obj));
        break;
    case GdiType::Brush:
        old = dc->brush;
        SelectBrush(dc, static_cast<GdiBrush*>(obj));
        break;
    case GdiType::Bitmap:
        if (!dc->isMemory) return nullptr;
        old = dc->bitmap;
        FlushSurface(dc->surface);
        dc->bitmap = static_cast<GdiBitmap*>(obj);
        dc->surface = &dc->bitmap->surface;
        DcInvalidateClip(dc);
        break;
    }
    return old ? old->handle : nullptr;
}

void DcInvalidateClip(DeviceContext* dc) { dc->clipValid = false; }

const std::vector<RECT>& DcClip(DeviceContext* dc)
{
    if (dc->clipValid) return dc->clip;
    RECT bounds = {0, 0, dc->surface->width, dc->surface->height};
    Region clip;
    if (dc->limitVisible) {
        clip = dc->visible;
        RegionIntersectRect(clip, bounds);
    } else {
        RegionSetRect(clip, bounds);
    }
    if (dc->hasAppClip) RegionIntersectRect(clip, dc->appClip);
    dc->clip.swap(clip.rects);
    dc->clipValid = true;
    return dc->clip;
}

static int RegionKind(const std::vector<RECT>& rects)
{
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Logical to device coordinates, kept inside int range.
static LONG ToDevice(int v, LONG origin)
{
    return ClampToInt32(int64_t{v} + origin);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    WIN32_TRACE("IntersectClipRect", left, top, right, bottom);
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return ERROR;
    RECT r = RectNormalized(ToDevice(left, dc->origin.x), ToDevice(top, dc->origin.y), ToDevice(right, dc->origin.x),
                            ToDevice(bottom, dc->origin.y));
    dc->appClip = dc->hasAppClip ? RectIntersection(dc->appClip, r) : r;
    if (RectIsEmpty(dc->appClip)) dc->appClip = RECT{0, 0, 0, 0};
    dc->hasAppClip = true;
    DcInvalidateClip(dc);
    return RegionKind(DcClip(dc));
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc || !lprect) return ERROR;
    Region clip;
    clip.rects = DcClip(dc);
    RECT b = RegionBounds(clip);
    if (!RegionIsEmpty(clip)) {
        b.left -= dc->origin.x;
        b.right -= dc->origin.x;
        b.top -= dc->origin.y;
        b.bottom -= dc->origin.y;
    }
    *lprect = b;
    return RegionKind(clip.rects);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = DcFromHandle(hdc);
    if (!dc) return CLR_INVALID;
    int64_t dx = int64_t{x} + dc->origin.x, dy = int64_t{y} + dc->origin.y;
    for (const RECT& r : DcClip(dc)) {
        if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) {
            FlushSurface(dc->surface);  // a read draws what waits
            return ColourOf(dc->surface->bits[static_cast<int64_t>(dc->surface->stride) * dy + dx]);
        }
    }
    return CLR_INVALID;
}
