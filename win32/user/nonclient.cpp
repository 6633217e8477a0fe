#include "user/nonclient.h"

#include "gdi/painter.h"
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

static void FillBox(Surface* s, const RECT& r, COLORREF colour)
{
    RECT whole = {0, 0, s->width, s->height};
    std::vector<RECT> clip{whole};
    Painter p = {s, &clip, PixelOf(colour), RECT{0, 0, 0, 0}};
    for (int64_t y = r.top; y < r.bottom; ++y) PaintSpan(p, y, r.left, r.right);
}

void DrawNonClient(const Window* w, Surface* screen)
{
    FrameMetrics m = FrameMetricsOf(w->style);
    const RECT& r = w->rect;
    if (m.frame == 0 && m.caption == 0) return;
    // Classic look: a face-coloured frame with light and dark outer edges.
    FillBox(screen, r, SysColour(COLOR_BTNFACE));
    FillBox(screen, RECT{r.left, r.top, r.right, r.top + 1}, SysColour(COLOR_3DLIGHT));
    FillBox(screen, RECT{r.left, r.top, r.left + 1, r.bottom}, SysColour(COLOR_3DLIGHT));
    FillBox(screen, RECT{r.left, r.bottom - 1, r.right, r.bottom}, SysColour(COLOR_3DDKSHADOW));
    FillBox(screen, RECT{r.right - 1, r.top, r.right, r.bottom}, SysColour(COLOR_3DDKSHADOW));
    if (m.caption) {
        RECT bar = {r.left + m.frame, r.top + m.frame, r.right - m.frame, r.top + m.frame + m.caption - 1};
        bool active = IsWindowEnabled(HandleOf(const_cast<Window*>(w)));
        FillBox(screen, bar, active ? RGB(10, 36, 106) : RGB(128, 128, 128));
        RECT clip = {bar.left + 4, bar.top, bar.right - 4, bar.bottom};
        UiDrawText(screen, clip, bar.left + 5, (bar.top + bar.bottom) / 2 + UiTextAscent() / 2 - 1, w->text,
                   RGB(255, 255, 255));
    }
}
