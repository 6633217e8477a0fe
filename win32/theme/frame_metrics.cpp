#include "theme/frame_metrics.h"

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

RECT MaximizedWindowRect(int screenWidth, int screenHeight, int frame)
{
    return RECT{-frame, -frame, screenWidth + frame, screenHeight + frame};
}
