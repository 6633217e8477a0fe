// How a surface of the wayland backend is scaled. The compositor measures it
// in surface units of `fraction`/120 display pixels; the program draws in
// logical pixels of `scale` display pixels, a whole number (backend/scale.h),
// so that every logical pixel is a block of display pixels and the
// compositor resamples nothing. Where the compositor offers a fractional
// scale, the buffer is as large as the display pixels the surface covers and
// a viewport maps it onto the surface; otherwise the buffer scale is the
// outputs' integer scale.
#include <algorithm>

#include "backend/scale.h"
#include "backend/wayland_internal.h"

namespace {

const int64_t Denominator = 120;
const uint32_t LaidOut = 1u << XDG_TOPLEVEL_STATE_MAXIMIZED | 1u << XDG_TOPLEVEL_STATE_FULLSCREEN |
                         1u << XDG_TOPLEVEL_STATE_TILED_LEFT | 1u << XDG_TOPLEVEL_STATE_TILED_RIGHT |
                         1u << XDG_TOPLEVEL_STATE_TILED_TOP | 1u << XDG_TOPLEVEL_STATE_TILED_BOTTOM;

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    if (scale == 0 || scale == bw->preferred) return;
    bw->preferred = scale;
    WaylandUpdateScale(bw);
}

const wp_fractional_scale_v1_listener fractionalScaleListener = {.preferred_scale = OnPreferredScale};

}  // namespace

WaylandScaling WaylandScalingOf(const WaylandWindow* bw)
{
    const WaylandOutput* on = nullptr;
    for (wl_output* output : bw->outputs)
        if (WaylandOutput* o = WaylandFindOutput(output); o && (!on || o->scale > on->scale)) on = o;
    // Until the surface is on an output (which the compositor says only after
    // its first commit), the first is where it opens most likely: the first
    // commit is then neither enlarged by the compositor nor too large to fit.
    if (!on && !wl.outputs.empty()) on = wl.outputs.front();
    int outputScale = on ? on->scale : 1;
    bool fractional = bw->viewport && bw->preferred;
    uint32_t fraction = fractional ? bw->preferred : static_cast<uint32_t>(outputScale * Denominator);
    // A dialog draws at its owner's scale, which its owner's size decided. A
    // window that the compositor lays out fits by that layout; one that it
    // only places (and may configure at the size it has) must fit as it opens.
    const WaylandWindow* sized = bw->owner ? bw->owner : bw;
    SIZE window = sized->configStates & LaidOut ? SIZE{0, 0} : sized->opening;
    SIZE screen = on ? SIZE{on->width, on->height} : SIZE{0, 0};
    int scale = WholeScale(wl.scaleOverride, static_cast<double>(fraction) / Denominator, window, screen);
    return WaylandScaling{fraction, scale, fractional ? 1 : outputScale};
}

int WaylandDisplayPixels(const WaylandWindow* bw, int units)
{
    return static_cast<int>((static_cast<int64_t>(units) * bw->fraction + Denominator / 2) / Denominator);
}

int WaylandUnitsFor(const WaylandWindow* bw, int logical)
{
    // The least u with u × fraction + 60 ≥ 120 × logical × scale.
    int64_t want = Denominator * logical * bw->scale - Denominator / 2;
    return static_cast<int>(std::max<int64_t>(0, (want + bw->fraction - 1) / bw->fraction));
}

int WaylandLogicalOfUnits(const WaylandWindow* bw, int units) { return WaylandDisplayPixels(bw, units) / bw->scale; }

double WaylandLogicalPoint(const WaylandWindow* bw, wl_fixed_t units)
{
    double at = wl_fixed_to_double(units);
    return bw ? at * bw->fraction / (static_cast<double>(Denominator) * bw->scale) : at;
}

int WaylandBufferWidth(const WaylandWindow* bw)
{
    return WaylandDisplayPixels(bw, WaylandUnitsFor(bw, WaylandSurfaceWidth(bw)));
}

int WaylandBufferHeight(const WaylandWindow* bw)
{
    return WaylandDisplayPixels(bw, WaylandUnitsFor(bw, WaylandSurfaceHeight(bw)));
}

void WaylandAddScaling(WaylandWindow* bw)
{
    bw->scale = bw->bufferScale = 1;
    bw->fraction = Denominator;
    if (!wl.fractionalScaleManager || !wl.viewporter) return;
    bw->viewport = wp_viewporter_get_viewport(wl.viewporter, bw->surface);
    bw->fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(wl.fractionalScaleManager, bw->surface);
    wp_fractional_scale_v1_add_listener(bw->fractionalScale, &fractionalScaleListener, bw);
}

void WaylandRemoveScaling(WaylandWindow* bw)
{
    if (bw->fractionalScale) wp_fractional_scale_v1_destroy(bw->fractionalScale);
    if (bw->viewport) wp_viewport_destroy(bw->viewport);
    bw->fractionalScale = nullptr;
    bw->viewport = nullptr;
}

void WaylandSetViewport(WaylandWindow* bw)
{
    // Until a fractional scale comes, the buffer scale maps the buffer.
    if (!bw->viewport || !bw->preferred) return;
    int width = WaylandUnitsFor(bw, WaylandSurfaceWidth(bw)), height = WaylandUnitsFor(bw, WaylandSurfaceHeight(bw));
    if (width == bw->viewportWidth && height == bw->viewportHeight) return;
    bw->viewportWidth = width;
    bw->viewportHeight = height;
    wp_viewport_set_destination(bw->viewport, width, height);
}
