// The caption's buttons and the system-menu icon, drawn in the classic look:
// the buttons as DrawFrameControl(DFC_CAPTION, ...) draws them.
#pragma once
#include <windows.h>

enum class CaptionGlyph { Close, Minimize, Maximize, Restore };

// A raised face-coloured button filling `box` with its glyph, sized to the
// box: sunken when pushed (the glyph stays where it is, as DrawFrameControl
// leaves it), the glyph greyed and etched when the button cannot act.
void DrawCaptionButton(HDC dc, const RECT& box, CaptionGlyph glyph, bool pushed, bool disabled);

// The window's small icon at the left end of its caption, SmallIconSize
// square, its top left at (x, y): a drawing of our own.
void DrawSystemMenuIcon(HDC dc, int x, int y);
