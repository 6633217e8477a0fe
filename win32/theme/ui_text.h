// The UI font of captions and titles: the desktop's sans-serif font through
// fontconfig and FreeType, at the size of Windows' 9-point UI font. Text is
// Windows-1251.
#pragma once
#include <windows.h>

#include <string>

int UiTextWidth(const std::string& text);
int UiTextAscent();
int UiLineHeight();
// Draws one line with its baseline at y, through the DC's clip.
void DrawUiTextInDc(HDC dc, int x, int baselineY, const std::string& text, COLORREF colour);
