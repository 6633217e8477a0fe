#include "backend/backend.h"

#ifdef BUSOLKA_HAVE_HEADLESS
extern const Backend HeadlessBackend;
#endif
#ifdef BUSOLKA_HAVE_WAYLAND
extern const Backend WaylandBackend;
#endif
#ifdef BUSOLKA_HAVE_X11
extern const Backend X11Backend;
#endif
#ifdef BUSOLKA_HAVE_WEB
extern const Backend WebBackend;
#endif

const Backend* ActiveBackend;

const Backend* const* AllBackends()
{
    static const Backend* const all[] = {
        // A Wayland session may run an X server too; the native one comes first.
#ifdef BUSOLKA_HAVE_WAYLAND
        &WaylandBackend,
#endif
#ifdef BUSOLKA_HAVE_X11
        &X11Backend,
#endif
#ifdef BUSOLKA_HAVE_WEB
        &WebBackend,
#endif
#ifdef BUSOLKA_HAVE_HEADLESS
        &HeadlessBackend,
#endif
        nullptr,
    };
    return all;
}
