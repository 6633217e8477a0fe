// USER's accessible tree on the session's accessibility bus (AT-SPI), for
// the desktop backends: screen readers, switch access and test robots find
// the program there as they find any toolkit's. Where the session has no
// such bus, or it is switched off, nothing is loaded and nothing is printed.
#pragma once
#include <poll.h>

#include <vector>

#include "backend/backend.h"

// What a backend adds to the tree where it draws parts of the windows
// itself (a frame of its own), and the conversion to the display's pixels.
// Any slot may be null.
struct AccessibleHost {
    // Adds, in place, the parts the backend draws around the top-level
    // windows (each frame's title bar and its buttons).
    void (*decorate)(std::vector<AccessibleNode>& tree);
    // Does what a click on such a part does; false where it cannot now.
    bool (*press)(HWND hwnd, AccessiblePart part);
    // From the layer's screen coordinates to the display's, for a node of
    // the top-level window `hwnd` (scale, and where the display put it).
    RECT (*toDisplay)(HWND hwnd, const RECT& r);
};

// Joins the bus if the session has one, after the backend has connected.
// `host` must outlive the process's use of the bus.
void StartAccessibilityBus(const AccessibleHost* host);
// As poll() for the display's descriptors, serving the bus meanwhile: its
// calls are answered and the actions they ask for are run. May come back
// with 0 before the timeout after serving the bus. `*acted` says whether an
// action ran: USER then has messages to read, so the backend's WaitEvents
// returns.
int PollServingAccessibility(pollfd* fds, nfds_t count, int timeoutMs, bool* acted);
// Leaves the bus (the display is closing).
void StopAccessibilityBus();
