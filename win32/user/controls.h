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
