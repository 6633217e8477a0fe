// The layer's own controls: push buttons and the message box.
#pragma once
#include <windows.h>

#include <string>

#include "gdi/gdi_internal.h"

struct Window;

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Paints a classic push button into its DC.
void DrawPushButton(Window* button, HDC dc);
// Fills a rectangle of a DC with a system colour.
void FillWithColour(HDC dc, const RECT& r, int colourIndex);
// Draws a line of UI text through a DC's clip.
void DrawUiTextInDc(HDC dc, int x, int baselineY, const std::string& text, COLORREF colour);
bool IsMessageBox(const Window* w);
