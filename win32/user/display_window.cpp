#include "user/display_window.h"

#include <algorithm>

#include "codepages.h"
#include "theme/frame_metrics.h"
#include "user/geometry.h"
#include "user/surface.h"
#include "user/window.h"

void CreateDisplayWindow(Window* w)
{
    if (!ActiveBackend) return;
    RECT client = ClientScreenRect(w);
    FrameMetrics m = FrameMetricsOf(w->style);
    std::string title = Utf8Of(Cp1251, w->text);
    BackendWindowSpec spec = {};
    spec.hwnd = HandleOf(w);
    spec.titleUtf8 = title.c_str();
    spec.x = client.left;
    spec.y = client.top;
    spec.positioned = true;
    spec.width = client.right - client.left;
    spec.height = client.bottom - client.top;
    spec.restoredWidth = w->maximized ? std::max<LONG>(0, w->normalRect.right - w->normalRect.left - 2 * m.frame) : spec.width;
    spec.restoredHeight =
        w->maximized ? std::max<LONG>(0, w->normalRect.bottom - w->normalRect.top - 2 * m.frame - m.caption) : spec.height;
    spec.style = w->style;
    spec.frame = m.frame;
    spec.caption = m.caption;
    // The user may size a window with a sizing frame down to Windows'
    // minimum tracking size.
    if (w->style & WS_THICKFRAME) {
        spec.minWidth = std::max(0, GetSystemMetrics(SM_CXMINTRACK) - 2 * m.frame);
        spec.minHeight = std::max(0, GetSystemMetrics(SM_CYMINTRACK) - 2 * m.frame - m.caption);
    }
    spec.dialog = w->owner != nullptr;
    spec.owner = w->owner ? w->owner->backendWindow : nullptr;
    w->backendWindow = ActiveBackend->CreateWindow(w, spec);
    SyncFramebuffer(w);
}

void DestroyDisplayWindow(Window* w)
{
    ReleaseFramebuffer(w);
    if (ActiveBackend && w->backendWindow) ActiveBackend->DestroyWindow(w->backendWindow);
    w->backendWindow = nullptr;
}

void ShowDisplayWindow(Window* w)
{
    if (IsTopLevel(w) && ActiveBackend && w->backendWindow)
        ActiveBackend->Show(w->backendWindow, (w->style & WS_VISIBLE) != 0, w->maximized);
}

void PlaceDisplayWindow(Window* w)
{
    if (!ActiveBackend || !w->backendWindow) return;
    RECT s = ClientScreenRect(w);
    ActiveBackend->SetClientRect(w->backendWindow, s.left, s.top, s.right - s.left, s.bottom - s.top);
}

void OfferClose(Window* w, bool closable)
{
    if (ActiveBackend && w->backendWindow) ActiveBackend->SetClosable(w->backendWindow, closable);
}

void RetitleDisplayWindow(Window* w)
{
    if (ActiveBackend && w->backendWindow) ActiveBackend->SetTitle(w->backendWindow, Utf8Of(Cp1251, w->text).c_str());
}
