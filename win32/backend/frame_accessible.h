// The title bar of a frame that the layer draws itself (the composed
// desktop's windows, Wayland's own frame), as Windows' accessibility shows a
// window's title bar: a title bar named by the title, holding push buttons
// in Windows' order, each named by Windows' own text and where it is drawn.
#pragma once
#include "backend/backend.h"
#include "backend/frame_input.h"
#include "theme/window_frame.h"
#include "user/stock_texts.h"

// Puts the title bar of `window`'s frame first among its children, as
// Windows lists it before the client area's controls: minimize, maximize (or
// restore while maximized) and close, each only where the frame has it, not
// enabled where it is drawn greyed or the window takes no input. `layout` is
// in screen coordinates. Nothing for a frame without a caption.
void AddTitleBar(AccessibleNode& window, const FrameLayout& layout, const FrameLook& look, const FrameState& state,
                 UiLanguage language);

// What a click on the caption button that `part` names does now, by the
// rule of a click's release over it: None where the state says
// it cannot act, or where the frame does not show that button (no close box,
// or Restore of a window that is not maximized).
FrameAction FrameActionOfPart(AccessiblePart part, const FrameLook& look, const FrameState& state);
