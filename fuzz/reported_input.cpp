// The checks of reported_input.h.
#include "reported_input.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "user/user_query.h"

Window* reportableWindows[2];

namespace {

struct Held {
    Window* window;
    bool down;
};
std::map<MouseButton, Held> reported;

void CheckPoint(Window* window, int x, int y)
{
    // Null is tested by itself: without a box the second slot is null too, and would match it.
    if (!window || (window != reportableWindows[0] && window != reportableWindows[1]))
        ReportFault("a report for a window of no one");
    if (x < -8192 || x > 8192 || y < -8192 || y > 8192) ReportFault("a point out of reach");
}

}  // namespace

void ReportFault(const char* what)
{
    fprintf(stderr, "fuzz target: %s\n", what);
    abort();
}

void CheckButtonsUp()
{
    for (auto& [button, h] : reported)
        if (h.down) ReportFault("a button still down when the input ended");
}

// With --wrap, callers reach the __wrap_ function and __real_ names the wrapped one; a changed
// parameter list changes the mangled names here too.
extern "C" void __real__Z13UserMouseMoveP6Windowii(Window*, int, int);
extern "C" void __real__Z15UserMouseButtonP6Windowii11MouseButtonb(Window*, int, int, MouseButton, bool);

extern "C" void __wrap__Z13UserMouseMoveP6Windowii(Window* window, int x, int y)
{
    CheckPoint(window, x, y);
    __real__Z13UserMouseMoveP6Windowii(window, x, y);
}

extern "C" void __wrap__Z15UserMouseButtonP6Windowii11MouseButtonb(Window* window, int x, int y, MouseButton button,
                                                                   bool down)
{
    CheckPoint(window, x, y);
    // A button not heard of yet is inserted as up, so its first report must be a press.
    Held& h = reported[button];
    if (h.down == down) ReportFault(down ? "a button pressed twice" : "a button released that was not down");
    if (!down && h.window != window) ReportFault("a button released on another window than it went down on");
    if (down) {
        // The point counts from the client's corner, so only the rectangle's size is used: from
        // left 40 to right 190, x may be 0 to 149.
        RECT client = UserClientScreenRect(window);
        if (x < 0 || y < 0 || x >= client.right - client.left || y >= client.bottom - client.top)
            ReportFault("a press outside the client area");
    }
    // Stored before USER is called, so that a report made during that call meets the new state.
    h = Held{window, down};
    __real__Z15UserMouseButtonP6Windowii11MouseButtonb(window, x, y, button, down);
}
