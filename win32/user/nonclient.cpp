// The system metrics of window frames and the window rectangle for a client
// rectangle, as Windows 10 has them at 96 DPI.
#include <windows.h>

#include "backend/backend.h"
#include "theme/frame_metrics.h"

int WINAPI GetSystemMetrics(int nIndex)
{
    int w = 0, h = 0;
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
        if (ActiveBackend) ActiveBackend->ScreenSize(&w, &h);
        return nIndex == SM_CXSCREEN ? w : h;
    case SM_CYCAPTION: return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return ThinBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return FixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return SizeFrame;
    case SM_CXPADDEDBORDER: return PaddedBorder;
    case SM_CXMINTRACK: return MinTrackWidth;
    case SM_CYMINTRACK: return MinTrackHeight;
    }
    return 0;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD)
{
    if (!lpRect) return FALSE;
    FrameMetrics m = FrameMetricsOf(dwStyle);
    lpRect->left -= m.frame;
    lpRect->right += m.frame;
    lpRect->top -= m.frame + m.caption;
    lpRect->bottom += m.frame;
    return TRUE;
}
