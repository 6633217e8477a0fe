// Captions of the layer's own controls, in the desktop's sans-serif UI font
// through fontconfig and FreeType. Text is Windows-1251; DrawUiTextInDc
// (user/controls.h) draws it through a DC.
#pragma once
#include <windows.h>

#include <string>

int UiTextWidth(const std::string& text);
int UiTextAscent();
int UiLineHeight();
