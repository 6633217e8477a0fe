// The non-client frame of top-level windows, with Windows' default metrics.
#pragma once
#include <windows.h>

#include "gdi/surface.h"

struct Window;

// Thickness of the frame on each side, and the caption's height, for a style.
struct FrameMetrics {
    int frame;
    int caption;
};

FrameMetrics FrameMetricsOf(DWORD style);

// Draws the frame and caption of a top-level window onto a screen image whose
// origin is the screen's; used where the layer composes the screen itself.
void DrawNonClient(const Window* w, Surface* screen);
