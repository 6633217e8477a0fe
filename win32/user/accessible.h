// What assistive technology is shown of USER's windows: the accessible
// objects Windows builds for standard windows and controls, as a snapshot a
// backend publishes, the default action, and notices of what changed.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct Window;

// The roles Windows gives these windows (ROLE_SYSTEM_WINDOW, _DIALOG,
// _STATICTEXT, _PUSHBUTTON).
enum class AccessibleRole { Window, Dialog, StaticText, PushButton };

struct AccessibleNode {
    HWND hwnd;  // the window it stands for; a box's text has the box's
    AccessibleRole role;
    std::string name;           // UTF-8
    std::string defaultAction;  // empty where there is none
    RECT bounds;                // screen coordinates, logical pixels
    bool focused;
    bool active;     // a top-level window the display has activated
    bool isDefault;  // the button that Enter chooses
    bool enabled;
    std::vector<AccessibleNode> children;
};

// Visible top-level windows, bottom to top, with their visible controls.
std::vector<AccessibleNode> UserAccessibleTree();
// Does what the node's default action names: a button is clicked. False
// where the window has no action or takes no input now.
bool UserDoDefaultAction(HWND hwnd);

enum class AccessibleChange { Shown, Hidden, Destroyed, Focus, Activated, Text };
// One observer, set by the backend that publishes the tree; it runs inside
// USER's change, so it should only note the change and read the tree later.
using AccessibleObserver = void (*)(AccessibleChange change, HWND hwnd);
void SetAccessibleObserver(AccessibleObserver observer);
// USER's files report their changes here.
void NotifyAccessible(AccessibleChange change, Window* w);
