#include "theme/window_frame.h"

#include <algorithm>

#include "codepages.h"
#include "theme/caption_buttons.h"
#include "theme/classic_colours.h"
#include "theme/frame_metrics.h"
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

// The screen image is the backend's, often a local: GDI must keep nothing of
// it once the drawing is done.
void EndScreenDc(Surface* screen, HDC dc)
{
    DestroyWindowDc(dc);
    ReleaseSurface(screen);
}

}  // namespace

FrameLook FrameLookOf(DWORD style, bool dialog)
{
    FrameMetrics m = FrameMetricsOf(style);
    FrameLook look = {};
    look.frame = m.frame;
    look.caption = m.caption;
    look.sizable = (style & WS_THICKFRAME) && !(style & WS_CHILD);
    bool captioned = m.caption > 0;
    look.closeBox = captioned && (style & WS_SYSMENU);
    look.icon = look.closeBox && !dialog;
    look.minimizeBox = look.closeBox && (style & WS_MINIMIZEBOX);
    look.maximizeBox = look.closeBox && (style & WS_MAXIMIZEBOX);
    look.minMaxBoxes = look.minimizeBox || look.maximizeBox;
    return look;
}

namespace {

// A button in the cell that ends at `right`, as Windows places it.
RECT ButtonIn(const RECT& inside, int right)
{
    return RECT{right - CaptionButtonWidth, inside.top + 2, right - 2, inside.top + CaptionButtonHeight - 2};
}

}  // namespace

FrameLayout LayOutFrame(const RECT& outer, const FrameLook& look)
{
    FrameLayout l = {};
    l.outer = outer;
    l.inside = RECT{outer.left + look.frame, outer.top + look.frame, outer.right - look.frame, outer.bottom - look.frame};
    l.client = RECT{l.inside.left, l.inside.top + look.caption, l.inside.right, l.inside.bottom};
    if (look.caption == 0) return l;
    // The caption's last row is the frame's face colour.
    l.bar = RECT{l.inside.left, l.inside.top, l.inside.right, l.inside.top + look.caption - 1};
    int right = l.inside.right;
    if (look.closeBox) {
        l.close = ButtonIn(l.inside, right);
        right -= CaptionButtonWidth;
    }
    if (look.minMaxBoxes) {
        l.maximize = ButtonIn(l.inside, right);
        // Minimize touches maximize; only close stands apart.
        l.minimize = ButtonIn(l.inside, right - (CaptionButtonWidth - 2));
    }
    int left = l.bar.left;
    if (look.icon) {
        int top = l.bar.top + (l.bar.bottom - l.bar.top - SmallIconSize) / 2;
        l.icon = RECT{left + 2, top, left + 2 + SmallIconSize, top + SmallIconSize};
        left = l.icon.right;
    }
    int end = look.minMaxBoxes ? l.minimize.left : look.closeBox ? l.close.left : l.bar.right;
    l.title = RECT{left + 4, l.bar.top, std::max(left + 4, end - 2), l.bar.bottom};
    return l;
}

bool FrameButtonGreyed(const FrameLook& look, const FrameState& state, FramePart button)
{
    switch (button) {
    case FramePart::Minimize: return !look.minimizeBox || state.minimizeDisabled;
    case FramePart::Maximize: return !look.maximizeBox || state.maximizeDisabled;
    case FramePart::Close: return state.closeDisabled;
    default: return false;
    }
}

FramePart FramePartAt(const FrameLayout& l, const FrameLook& look, bool maximized, POINT p)
{
    if (!RectContains(l.outer, p)) return FramePart::None;
    if (RectContains(l.client, p)) return FramePart::Client;
    if (!RectContains(l.inside, p)) {
        if (!look.sizable || maximized) return FramePart::Border;
        // Corners reach a caption button's size along each edge.
        bool nearLeft = p.x < l.inside.left + CaptionButtonWidth, nearRight = p.x >= l.inside.right - CaptionButtonWidth;
        bool nearTop = p.y < l.inside.top + CaptionButtonHeight, nearBottom = p.y >= l.inside.bottom - CaptionButtonHeight;
        if (p.y < l.inside.top) return nearLeft ? FramePart::TopLeft : nearRight ? FramePart::TopRight : FramePart::Top;
        if (p.y >= l.inside.bottom)
            return nearLeft ? FramePart::BottomLeft : nearRight ? FramePart::BottomRight : FramePart::Bottom;
        if (p.x < l.inside.left) return nearTop ? FramePart::TopLeft : nearBottom ? FramePart::BottomLeft : FramePart::Left;
        return nearTop ? FramePart::TopRight : nearBottom ? FramePart::BottomRight : FramePart::Right;
    }
    if (RectContains(l.close, p)) return FramePart::Close;
    if (RectContains(l.maximize, p)) return FramePart::Maximize;
    if (RectContains(l.minimize, p)) return FramePart::Minimize;
    if (RectContains(l.icon, p)) return FramePart::SystemMenu;
    // The rest of the title bar, its face-coloured last row and the gaps
    // between buttons move the window.
    if (p.y < l.client.top) return FramePart::Caption;
    return FramePart::Border;
}

// Through DCs over the screen image, as a window's own drawing goes.
void DrawWindowFrame(Surface* screen, const FrameLayout& l, const FrameLook& look, const FrameState& state,
                     const std::string& titleUtf8)
{
    if (look.frame == 0 && look.caption == 0) return;
    const RECT& r = l.outer;
    HDC dc = ScreenDc(screen, RECT{0, 0, screen->width, screen->height});
    // Classic look: a face-coloured frame with light and dark outer edges.
    FillWithColour(dc, r, COLOR_BTNFACE);
    FillWithColour(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_3DLIGHT);
    FillWithColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
    FillWithColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
    if (look.caption) {
        FillRect(dc, &l.bar, CaptionBrush(state.active));
        if (look.icon) DrawSystemMenuIcon(dc, l.icon.left, l.icon.top);
        HDC titleDc = ScreenDc(screen, l.title);
        DrawUiTextInDc(titleDc, l.title.left + 1, (l.bar.top + l.bar.bottom) / 2 + UiTextAscent() / 2 - 1,
                       Cp1251Of(titleUtf8), RGB(255, 255, 255));
        DestroyWindowDc(titleDc);
        if (look.minMaxBoxes) {
            DrawCaptionButton(dc, l.minimize, CaptionGlyph::Minimize, state.pushed == FramePart::Minimize,
                              FrameButtonGreyed(look, state, FramePart::Minimize));
            DrawCaptionButton(dc, l.maximize, state.maximized ? CaptionGlyph::Restore : CaptionGlyph::Maximize,
                              state.pushed == FramePart::Maximize, FrameButtonGreyed(look, state, FramePart::Maximize));
        }
        if (look.closeBox)
            DrawCaptionButton(dc, l.close, CaptionGlyph::Close, state.pushed == FramePart::Close,
                              FrameButtonGreyed(look, state, FramePart::Close));
    }
    EndScreenDc(screen, dc);
}
