#include "backend/composed_screen.h"

#include <algorithm>
#include <cstring>

#include "theme/window_frame.h"

RECT OuterRect(const ComposedWindow& w)
{
    return RECT{w.client.left - w.frame, w.client.top - w.frame - w.caption, w.client.right + w.frame,
                w.client.bottom + w.frame};
}

RECT CloseBoxOf(const ComposedWindow& w)
{
    if (w.dialog) return RECT{0, 0, 0, 0};
    return LayOutFrame(OuterRect(w), w.look).close;
}

void ComposeWindow(Surface* screen, const ComposedWindow& w)
{
    FrameState state = {};
    state.active = w.active;
    state.closeDisabled = w.dialog;
    DrawWindowFrame(screen, LayOutFrame(OuterRect(w), w.look), w.look, state, *w.titleUtf8);
    int width = std::min<int>(w.width, w.client.right - w.client.left);
    int height = std::min<int>(w.height, w.client.bottom - w.client.top);
    int x0 = std::max<int>(0, -w.client.left), x1 = std::min<int>(width, screen->width - w.client.left);
    for (int y = std::max<int>(0, -w.client.top); y < height && w.client.top + y < screen->height; ++y)
        if (x1 > x0)
            std::memcpy(&screen->bits[static_cast<size_t>(w.client.top + y) * screen->stride + w.client.left + x0],
                        &w.pixels[static_cast<size_t>(y) * w.stride + x0], sizeof(uint32_t) * (x1 - x0));
}

RECT MaximizedClientRect(int screenWidth, int screenHeight, int caption)
{
    return RECT{0, caption, screenWidth, std::max(caption + 1, screenHeight)};
}
