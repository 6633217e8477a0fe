// The Windows-style frame and title bar, for backends that draw what a
// window manager would (the composed screen of headless and the browser, and
// Wayland's own frame). Where each part lies is laid out once, and both the
// drawing and the hit testing read that layout, so a part acts exactly where
// it is drawn.
#pragma once
#include <windows.h>

#include <string>

#include "gdi/surface.h"

// What a top-level window's frame holds, from its style.
struct FrameLook {
    int frame, caption;  // thickness on each side, the title bar's height
    bool sizable;        // a sizing frame: its edges size the window
    bool closeBox;       // WS_SYSMENU
    bool icon;           // the system-menu icon (not on dialogs)
    bool minMaxBoxes;    // minimize and maximize, both drawn when either is
    bool minimizeBox, maximizeBox;  // the one missing draws disabled
};

FrameLook FrameLookOf(DWORD style, bool dialog);

// The parts of a window, as WM_NCHITTEST names them.
enum class FramePart {
    None,
    Client,
    Border,  // a frame that does not size
    Caption,
    SystemMenu,
    Minimize,
    Maximize,
    Close,
    // Sizing: the edges, then the corners.
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// What the frame shows now.
struct FrameState {
    bool active;
    bool maximized;       // maximize shows as restore
    bool closeDisabled;   // the window offers no closing (a box without Cancel)
    bool minimizeDisabled, maximizeDisabled;  // the display cannot do it
    FramePart pushed;     // the button held down, or None
};

// Whether a caption button is drawn greyed: the style leaves it out beside
// the other of minimize and maximize, or the state says it cannot act.
bool FrameButtonGreyed(const FrameLook& look, const FrameState& state, FramePart button);

// Every part's place, from the window's outer rectangle. An absent part's
// rectangle is empty.
struct FrameLayout {
    RECT outer;   // the window with its frame
    RECT inside;  // less the frame
    RECT client;
    RECT bar;     // the caption's coloured bar
    RECT icon, title, minimize, maximize, close;
};

FrameLayout LayOutFrame(const RECT& outer, const FrameLook& look);

// The part at a point, as WM_NCHITTEST answers it, but with each button
// exactly its drawn rectangle. Sizing parts only where the window can be sized.
FramePart FramePartAt(const FrameLayout& layout, const FrameLook& look, bool maximized, POINT p);

// Draws the frame, the title bar and its buttons onto a screen image whose
// origin is the screen's.
void DrawWindowFrame(Surface* screen, const FrameLayout& layout, const FrameLook& look, const FrameState& state,
                     const std::string& titleUtf8);
