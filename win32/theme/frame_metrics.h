// The frame of a window, with Windows 10's metrics at 96 DPI.
#pragma once
#include <windows.h>

// A sizing frame of 4 pixels plus the padded border of 4, a fixed (dialog)
// frame of 3, a thin border of 1 and a 23-pixel caption. So a 440x600
// overlapped window has a 424x561 client area, as on Windows.
const int SizeFrame = 4;
const int PaddedBorder = 4;
const int FixedFrame = 3;
const int ThinBorder = 1;
const int CaptionHeight = 23;
// A caption button's cell (SM_CXSIZE x SM_CYSIZE); each button is drawn two
// pixels inside it at the top, bottom and right.
const int CaptionButtonWidth = 36;
const int CaptionButtonHeight = 22;
// The system-menu icon (SM_CXSMICON).
const int SmallIconSize = 16;
// The smallest window a user can size: Windows 10 keeps room for the
// caption's buttons, and the caption with the sizing frame.
const int MinTrackWidth = 136;
const int MinTrackHeight = CaptionHeight + 2 * (SizeFrame + PaddedBorder);

// Thickness of the frame on each side, and the caption's height, for a style.
struct FrameMetrics {
    int frame;
    int caption;
};

FrameMetrics FrameMetricsOf(DWORD style);

// Where Windows puts a maximized window on a screen: the frame beyond the
// screen's edges on every side, so the caption runs along its top.
RECT MaximizedWindowRect(int screenWidth, int screenHeight, int frame);
