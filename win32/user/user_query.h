// Questions that backends and tests ask the USER layer about its state.
#pragma once
#include <windows.h>

#include <vector>

struct Window;

// The first top-level window the program created, or null.
Window* UserMainWindow();
// Visible top-level windows, bottom to top.
std::vector<Window*> UserVisibleTopLevels();
// The open modal message box, or null.
Window* UserMessageBox();
// Centre of the child with this id, in the top-level window's client coordinates.
bool UserChildCentre(Window* topLevel, int id, POINT* centre);
// A top-level window's client rectangle on the screen.
RECT UserClientScreenRect(Window* w);
// Window records, live or destroyed and not yet freed (for leak counts).
int WindowRecordCount();
// Device contexts obtained and not yet released.
int UserOpenDcCount();
