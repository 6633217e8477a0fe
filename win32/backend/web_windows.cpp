// The browser backend's windows on the page: its state, how a window looks
// to the compositing, and which window a point of the page is on. Built
// natively too, for the input's fuzz target.
#include "backend/web_internal.h"

WebState web;

ComposedWindow WebComposedOf(const WebWindow* ww)
{
    return ComposedWindow{ww->client,       ww->frame,   ww->caption,  ww->look, &ww->titleUtf8, ww->active,
                          ww->dialog,       ww->shown.data(), ww->fbWidth, ww->fbHeight, ww->fbWidth};
}

WebWindow* WindowAt(int x, int y)
{
    for (auto it = web.windows.rbegin(); it != web.windows.rend(); ++it) {
        RECT outer = OuterRect(WebComposedOf(*it));
        if ((*it)->visible && x >= outer.left && x < outer.right && y >= outer.top && y < outer.bottom) return *it;
    }
    return nullptr;
}

RECT CloseBoxOfWindow(const WebWindow* ww) { return CloseBoxOf(WebComposedOf(ww)); }
