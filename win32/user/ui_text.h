// Captions of the layer's own controls, in the desktop's sans-serif UI font
// through fontconfig and FreeType. Text is Windows-1251.
#pragma once
#include <windows.h>

#include <string>

#include "gdi/gdi_internal.h"

int UiTextWidth(const std::string& text);
int UiTextAscent();
int UiLineHeight();
// Draws one line with its baseline at y, blended over what the surface shows,
// limited to `clip` (surface coordinates).
void UiDrawText(Surface* surface, const RECT& clip, int x, int baselineY, const std::string& text, COLORREF colour);
