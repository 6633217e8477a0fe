// What backends report to the USER layer. Coordinates are client
// coordinates of the top-level window the event belongs to.
#pragma once
#include <windows.h>

struct Window;

enum class MouseButton { Left, Right, Middle };

void UserMouseMove(Window* window, int x, int y);
void UserMouseButton(Window* window, int x, int y, MouseButton button, bool down);
// A key went down or up; `vk` is the Windows virtual key, `ch` the character
// it types (0 for none). With window null, it goes to the focused window.
void UserKey(Window* window, unsigned vk, unsigned ch, bool down, bool alt, bool shift);
// The display sized or moved the window: new client origin and size.
void UserClientMoved(Window* window, int x, int y, int width, int height);
void UserMaximizedChanged(Window* window, bool maximized);
void UserExposed(Window* window, const RECT& area);
void UserCloseRequested(Window* window);
// The display went away: report and end the process.
[[noreturn]] void UserDisplayLost(const char* why);
