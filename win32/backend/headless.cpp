// A display with no screen: the composed desktop (composed_desktop.h) is its
// whole screen, keeping each window's place and a copy of what was presented
// to it, as a real display would, while a script (headless_player.cpp) plays
// the user, one command each time the program waits for input. Pictures show
// what was presented, never what happens to lie in the layer's memory.
#include "backend/composed_desktop.h"
#include "backend/headless_player.h"

namespace {

const int DefaultScreenWidth = 1024, DefaultScreenHeight = 768;

ConnectResult Connect()
{
    int width = DefaultScreenWidth, height = DefaultScreenHeight;
    if (!HeadlessStartScript(&width, &height)) return ConnectResult::BadSetup;
    // No taskbar to minimize to.
    DesktopReset(width, height, false);
    return ConnectResult::Connected;
}

void Disconnect() {}

void ScreenSize(int* width, int* height)
{
    *width = desktop.width;
    *height = desktop.height;
}

void PollEvents() { DesktopReport(); }

}  // namespace

extern const Backend HeadlessBackend = {
    .name = "headless",
    .description = "a virtual screen without a display, played by a script",
    .variables = "BUSOLKA_SCRIPT",
    .flags = BackendOnlyWhenNamed,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = DesktopCreateWindow,
    .DestroyWindow = DesktopDestroyWindow,
    .SetTitle = DesktopSetTitle,
    .SetClosable = DesktopSetClosable,
    .Show = DesktopShow,
    .SetClientRect = DesktopSetClientRect,
    .CreateFramebuffer = DesktopCreateFramebuffer,
    .PresentFramebuffer = DesktopPresentFramebuffer,
    .DestroyFramebuffer = DesktopDestroyFramebuffer,
    .PollEvents = PollEvents,
    .WaitEvents = HeadlessPlayNext,
};
