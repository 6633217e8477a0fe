// A fault planted in a copy of the fuzz target: in a paint of part of the
// window, the tenth polygon and all after it are drawn with the DC's visible
// region forgotten, so they reach outside the update region after many
// paints inside it.
#include <windows.h>

#include "gdi/gdi_internal.h"

extern "C" BOOL WINAPI __real_Polygon(HDC hdc, const POINT* points, int count);

extern "C" BOOL WINAPI __wrap_Polygon(HDC hdc, const POINT* points, int count)
{
    static int inPartialPaints;
    RECT box;
    if (GetClipBox(hdc, &box) != ERROR && box.right - box.left < 100 && ++inPartialPaints == 10) {
        DeviceContext* dc = DcFromHandle(hdc);
        dc->limitVisible = false;
        DcInvalidateClip(dc);
    }
    return __real_Polygon(hdc, points, count);
}
