#include "backend/backend.h"

extern const Backend HeadlessBackend;
#ifdef BUSOLKA_HAVE_WAYLAND
extern const Backend WaylandBackend;
#endif
#ifdef BUSOLKA_HAVE_X11
extern const Backend X11Backend;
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
        &HeadlessBackend,
        nullptr,
    };
    return all;
}
