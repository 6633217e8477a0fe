#include "user/nonclient.h"

#include "gdi/surface.h"
#include "user/controls.h"
#include "user/ui_text.h"
#include "user/window.h"

// Windows 10 at 96 DPI: a sizing frame of 4 pixels plus the padded border of
// 4, a fixed (dialog) frame of 3, a thin border of 1 and a 23-pixel caption.
// So a 440x600 overlapped window has a 424x561 client area, as on Windows.
static const int SizeFrame = 4;
static const int PaddedBorder = 4;
static const int FixedFrame = 3;
static const int ThinBorder = 1;
static const int CaptionHeight = 23;

FrameMetrics FrameMetricsOf(DWORD style)
{
    if (style & WS_CHILD) return FrameMetrics{(style & WS_BORDER) ? ThinBorder : 0, 0};
    FrameMetrics m = {0, 0};
    if (style & WS_THICKFRAME)
        m.frame = SizeFrame + PaddedBorder;
    else if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
        m.frame = FixedFrame;
    else if (style & WS_BORDER)
        m.frame = ThinBorder;
    if ((style & WS_CAPTION) == WS_CAPTION) m.caption = CaptionHeight;
    return m;
}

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

// The classic scheme's caption, active and inactive.
static HBRUSH CaptionBrush(bool active)
{
    static HBRUSH brushes[2];
    HBRUSH& b = brushes[active ? 1 : 0];
    if (!b) b = CreateSolidBrush(active ? RGB(10, 36, 106) : RGB(128, 128, 128));
    return b;
}

// Through DCs over the screen image, as the window's own drawing goes.
void DrawNonClient(const Window* w, Surface* screen)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    const RECT& r = w->rect;
    if (m.frame == 0 && m.caption == 0) return;
    Region whole;
    RegionSetRect(whole, RECT{0, 0, screen->width, screen->height});
    HDC dc = CreateWindowDc(screen, POINT{0, 0}, whole);
    // Classic look: a face-coloured frame with light and dark outer edges.
    FillWithColour(dc, r, COLOR_BTNFACE);
    FillWithColour(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
    FillWithColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
    if (m.caption) {
        RECT bar = {r.left + m.frame, r.top + m.frame, r.right - m.frame, r.top + m.frame + m.caption - 1};
        bool active = IsWindowEnabled(HandleOf(const_cast<Window*>(w)));
        FillRect(dc, &bar, CaptionBrush(active));
        Region title;
        RegionSetRect(title, RECT{bar.left + 4, bar.top, bar.right - 4, bar.bottom});
        HDC titleDc = CreateWindowDc(screen, POINT{0, 0}, title);
        DrawUiTextInDc(titleDc, bar.left + 5, (bar.top + bar.bottom) / 2 + UiTextAscent() / 2 - 1, w->text,
                       RGB(255, 255, 255));
        DestroyWindowDc(titleDc);
    }
    DestroyWindowDc(dc);
}
