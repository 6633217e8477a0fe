#include "theme/window_frame.h"

#include <algorithm>

#include "codepages.h"
#include "theme/classic_colours.h"
#include "theme/ui_text.h"

namespace {

HBRUSH CaptionBrush(bool active)
{
    static HBRUSH brushes[2];
    HBRUSH& b = brushes[active ? 1 : 0];
    if (!b) b = CreateSolidBrush(active ? ActiveCaptionColour : InactiveCaptionColour);
    return b;
}

// Titles reach the display as UTF-8; the UI font draws Windows-1251.
std::string Cp1251Of(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += extra + 1;
        out += static_cast<char>(EncodeByte(Cp1251, cp, '?'));
    }
    return out;
}

HDC ScreenDc(Surface* screen, const RECT& limit)
{
    Region area;
    RegionSetRect(area, limit);
    return CreateWindowDc(screen, POINT{0, 0}, area);
}

// The screen image is no window's: GDI keeps no record of it past the drawing.
void CloseScreenDc(Surface* screen, HDC dc)
{
    DestroyWindowDc(dc);
    ReleaseSurface(screen);
}

}  // namespace

// Through DCs over the screen image, as a window's own drawing goes.
void DrawWindowFrame(Surface* screen, const RECT& r, int frame, int caption, const std::string& titleUtf8, bool active)
{
    if (frame == 0 && caption == 0) return;
    HDC dc = ScreenDc(screen, RECT{0, 0, screen->width, screen->height});
    // Classic look: a face-coloured frame with light and dark outer edges.
    FillWithColour(dc, r, COLOR_BTNFACE);
    FillWithColour(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
    FillWithColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
    if (caption) {
        RECT bar = {r.left + frame, r.top + frame, r.right - frame, r.top + frame + caption - 1};
        FillRect(dc, &bar, CaptionBrush(active));
        HDC titleDc = ScreenDc(screen, RECT{bar.left + 4, bar.top, bar.right - 4, bar.bottom});
        DrawUiTextInDc(titleDc, bar.left + 5, (bar.top + bar.bottom) / 2 + UiTextAscent() / 2 - 1, Cp1251Of(titleUtf8),
                       RGB(255, 255, 255));
        DestroyWindowDc(titleDc);
    }
    CloseScreenDc(screen, dc);
}

RECT CloseBoxRect(const RECT& outer, int frame, int caption)
{
    // Two pixels inside the bar, a little wider than high, as in the classic scheme.
    int top = outer.top + frame + 2, bottom = outer.top + frame + caption - 3;
    int right = outer.right - frame - 2;
    return RECT{right - (bottom - top) - 2, top, right, bottom};
}

void DrawCloseBox(Surface* screen, const RECT& b)
{
    HDC dc = ScreenDc(screen, RECT{0, 0, screen->width, screen->height});
    FillWithColour(dc, b, COLOR_3DDKSHADOW);
    FillWithColour(dc, RECT{b.left, b.top, b.right - 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_BTNSHADOW);
    FillWithColour(dc, RECT{b.left + 1, b.top + 1, b.right - 2, b.bottom - 2}, COLOR_BTNFACE);
    // The cross: two diagonals, two pixels wide, centred in the face.
    int size = std::min(b.right - b.left, b.bottom - b.top) / 2 - 1;
    int x0 = (b.left + b.right - size) / 2 - 1, y0 = (b.top + b.bottom - size) / 2 - 1;
    for (int i = 0; i < size; ++i) {
        FillWithColour(dc, RECT{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, COLOR_BTNTEXT);
        FillWithColour(dc, RECT{x0 + size - 1 - i, y0 + i, x0 + size + 1 - i, y0 + i + 1}, COLOR_BTNTEXT);
    }
    CloseScreenDc(screen, dc);
}
