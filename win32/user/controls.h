// The layer's own controls: push buttons and the message box.
#pragma once
#include <windows.h>

#include <string>


struct Window;

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Paints a classic push button into its DC.
void DrawPushButton(Window* button, HDC dc);
bool IsMessageBox(const Window* w);
// A box's text (Windows-1251, lines joined by newlines) and where it is drawn,
// in the box's client coordinates; false for any other window.
bool MessageBoxText(const Window* box, std::string* text, RECT* area);
// The button that Enter chooses, drawn with the dark default frame.
bool IsDefaultPushButton(const Window* button);
