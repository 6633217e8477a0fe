// The pixels of the wayland backend: USER draws into a framebuffer of ours;
// a commit copies what changed, with our frame where we draw it, into one of
// two wl_shm buffers, enlarged to the display's scale. A commit waits for
// the compositor's frame callback, so a burst of presents makes one frame.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "backend/present_log.h"
#include "backend/scale.h"
#include "backend/wayland_internal.h"
#include "gdi/region.h"
#include "theme/window_frame.h"

namespace {

// The compositor reads the X byte as alpha in places (weston's screenshots).
const uint32_t Opaque = 0xFF000000u;
// More rectangles than this go as their union.
const size_t MostDamageRects = 16;

// A rectangle of the surface, cut to its size.
RECT Clip(const RECT& r, int width, int height) { return RectIntersection(r, RECT{0, 0, width, height}); }

void FreeBuffer(WaylandBuffer& b)
{
    if (b.buffer) {
        wl_buffer_destroy(b.buffer);
        munmap(b.pixels, b.bytes);
    }
    b = WaylandBuffer{};
}

void OnRelease(void* data, wl_buffer* buffer)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    for (WaylandBuffer& b : bw->buffers)
        if (b.buffer == buffer) b.busy = false;
    WaylandCommit(bw);
}

const wl_buffer_listener bufferListener = {.release = OnRelease};

bool AllocateBuffer(WaylandWindow* bw, WaylandBuffer& b, int width, int height)
{
    FreeBuffer(b);
    size_t bytes = static_cast<size_t>(width) * height * 4;
    int fd = memfd_create("busolka-wl_shm", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) < 0) {
        close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(wl.shm, fd, static_cast<int32_t>(bytes));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b.buffer, &bufferListener, bw);
    b.pixels = static_cast<uint32_t*>(pixels);
    b.bytes = bytes;
    b.width = width;
    b.height = height;
    b.missing.assign(1, RECT{0, 0, width, height});
    return true;
}

void DrawFrameImage(WaylandWindow* bw)
{
    bw->frameDirty = false;
    // Under the compositor's decorations there is no frame to keep: a
    // surface-sized image of nothing would cost as much as a buffer.
    if (!WaylandDrawsFrame(bw)) {
        std::vector<uint32_t>().swap(bw->frameImage);
        return;
    }
    int width = WaylandSurfaceWidth(bw), height = WaylandSurfaceHeight(bw);
    bw->frameImage.assign(static_cast<size_t>(width) * height, 0);
    Surface s = {bw->frameImage.data(), width, height, width, {0, 0, 0, 0}};
    DrawWindowFrame(&s, WaylandFrameLayout(bw), bw->look, WaylandFrameState(bw), bw->title);
}

// The display pixels past the last logical column and row, where the
// surface's units cover a little more than its logical pixels: the edge
// repeated, for the part of them beside `area` (logical).
void FillPastEdges(const WaylandWindow* bw, WaylandBuffer& b, const RECT& area)
{
    const int s = bw->scale, right = WaylandSurfaceWidth(bw) * s, bottom = WaylandSurfaceHeight(bw) * s;
    if (area.right * s == right && b.width > right)
        for (int y = area.top * s; y < area.bottom * s; ++y) {
            uint32_t* row = b.pixels + static_cast<int64_t>(y) * b.width;
            std::fill(row + right, row + b.width, row[right - 1]);
        }
    if (area.bottom * s == bottom && b.height > bottom) {
        int left = area.left * s, end = area.right * s == right ? b.width : area.right * s;
        const uint32_t* edge = b.pixels + static_cast<int64_t>(bottom - 1) * b.width;
        for (int y = bottom; y < b.height; ++y)
            std::copy(edge + left, edge + end, b.pixels + static_cast<int64_t>(y) * b.width + left);
    }
}

// The display pixels of a logical area of the surface, with those past the
// edges that it reaches.
RECT DisplayArea(const WaylandWindow* bw, const WaylandBuffer& b, const RECT& area)
{
    const int s = bw->scale;
    return RECT{area.left * s, area.top * s, area.right == WaylandSurfaceWidth(bw) ? b.width : area.right * s,
                area.bottom == WaylandSurfaceHeight(bw) ? b.height : area.bottom * s};
}

// Fills `area` (surface, logical) of a buffer: the client's pixels inside the
// client area, our frame around it.
void Fill(WaylandWindow* bw, WaylandBuffer& b, const RECT& area)
{
    int left = WaylandClientLeft(bw), top = WaylandClientTop(bw);
    RECT client = {left, top, left + bw->fbWidth, top + bw->fbHeight};
    RECT inside = {std::max(area.left, client.left), std::max(area.top, client.top),
                   std::min(area.right, client.right), std::min(area.bottom, client.bottom)};
    if (!RectIsEmpty(inside)) {
        RECT from = {inside.left - left, inside.top - top, inside.right - left, inside.bottom - top};
        EnlargeAreaAt(bw->fb.data(), bw->fbWidth, from, bw->scale, b.pixels, b.width,
                      POINT{inside.left * bw->scale, inside.top * bw->scale}, Opaque);
    }
    if (!WaylandDrawsFrame(bw)) return;
    int width = WaylandSurfaceWidth(bw);
    // The frame's bands around the client area: above, below, left, right.
    RECT bands[] = {{area.left, area.top, area.right, std::min(area.bottom, client.top)},
                    {area.left, std::max(area.top, client.bottom), area.right, area.bottom},
                    {area.left, std::max(area.top, client.top), std::min(area.right, client.left),
                     std::min(area.bottom, client.bottom)},
                    {std::max(area.left, client.right), std::max(area.top, client.top), area.right,
                     std::min(area.bottom, client.bottom)}};
    for (const RECT& band : bands)
        if (!RectIsEmpty(band))
            EnlargeAreaAt(bw->frameImage.data(), width, band, bw->scale, b.pixels, b.width,
                          POINT{band.left * bw->scale, band.top * bw->scale}, Opaque);
}

void OnFrameDone(void* data, wl_callback* callback, uint32_t)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    bw->frameCallback = nullptr;
    WaylandCommit(bw);
}

const wl_callback_listener frameListener = {.done = OnFrameDone};

}  // namespace

void WaylandCommit(WaylandWindow* bw)
{
    // An acknowledged configure does not wait for the frame callback: the
    // compositor may hold the last frame back until this commit comes.
    if (wl.lost || !bw->toplevel || !bw->configured || (bw->frameCallback && !bw->ackToCommit)) return;
    // After a resize, the first commit waits for the new size's pixels.
    bool sized = bw->fbWidth == std::max(1, bw->width) && bw->fbHeight == std::max(1, bw->height);
    if (bw->damage.empty() || !sized) {
        if (bw->ackToCommit && sized) wl_surface_commit(bw->surface);
        if (sized) bw->ackToCommit = false;
        return;
    }
    const int64_t began = PresentLogging() ? PresentClockNs() : 0;
    int width = WaylandSurfaceWidth(bw), height = WaylandSurfaceHeight(bw);
    WaylandBuffer* b = nullptr;
    for (WaylandBuffer& candidate : bw->buffers)
        if (!candidate.busy) b = &candidate;
    // Both held by the compositor: the next release commits.
    if (!b) return;
    if (b->width != WaylandBufferWidth(bw) || b->height != WaylandBufferHeight(bw)) {
        if (!AllocateBuffer(bw, *b, WaylandBufferWidth(bw), WaylandBufferHeight(bw))) return;
        b->missing.assign(1, RECT{0, 0, width, height});
    }
    if (bw->frameDirty) DrawFrameImage(bw);
    RECT all = {};
    for (const RECT& r : bw->damage) all = RectUnion(all, Clip(r, width, height));
    // This commit's damage and what the other commits changed since this
    // buffer was last filled, each pixel once: they are mostly the same
    // rows, as a click's beads move one way and the next click's back.
    Region fill;
    for (const RECT& r : bw->damage) RegionAddRect(fill, Clip(r, width, height));
    for (const RECT& r : b->missing) RegionAddRect(fill, Clip(r, width, height));
    for (const RECT& r : fill.rects) {
        Fill(bw, *b, r);
        FillPastEdges(bw, *b, r);
    }
    b->missing.clear();
    for (WaylandBuffer& other : bw->buffers) {
        if (&other == b) continue;
        other.missing.insert(other.missing.end(), bw->damage.begin(), bw->damage.end());
        if (other.missing.size() > MostDamageRects) {
            RECT whole = {};
            for (const RECT& r : other.missing) whole = RectUnion(whole, r);
            other.missing.assign(1, whole);
        }
    }

    WaylandSetViewport(bw);
    wl_surface_attach(bw->surface, b->buffer, 0, 0);
    if (bw->damage.size() > MostDamageRects) bw->damage.assign(1, all);
    long long pixels = 0;
    for (const RECT& r : bw->damage) {
        RECT c = Clip(r, width, height);
        if (RectIsEmpty(c)) continue;
        RECT d = DisplayArea(bw, *b, c);
        wl_surface_damage_buffer(bw->surface, d.left, d.top, d.right - d.left, d.bottom - d.top);
        pixels += static_cast<long long>(c.right - c.left) * (c.bottom - c.top);
    }
    size_t rects = bw->damage.size();
    bw->damage.clear();
    if (bw->frameCallback) wl_callback_destroy(bw->frameCallback);
    bw->frameCallback = wl_surface_frame(bw->surface);
    wl_callback_add_listener(bw->frameCallback, &frameListener, bw);
    wl_surface_commit(bw->surface);
    b->busy = true;
    bw->ackToCommit = false;
    if (wl_display_flush(wl.display) < 0 && errno != EAGAIN) WaylandConnectionLost();
    if (PresentLogging()) {
        char details[128];
        snprintf(details, sizeof details, "surface %dx%d scale %d buffer %dx%d geometry %dx%d", WaylandSurfaceWidth(bw),
                 WaylandSurfaceHeight(bw), bw->scale, WaylandBufferWidth(bw), WaylandBufferHeight(bw),
                 WaylandUnitsFor(bw, WaylandSurfaceWidth(bw)), WaylandUnitsFor(bw, WaylandSurfaceHeight(bw)));
        LogPresent(began, static_cast<long long>(rects), pixels, details);
    }
}

bool WaylandCreateFramebuffer(BackendWindow* backendWindow, int width, int height, Framebuffer* fb)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw || width <= 0 || height <= 0) return false;
    bw->fb.assign(static_cast<size_t>(width) * height, 0);
    bw->fbWidth = width;
    bw->fbHeight = height;
    *fb = Framebuffer{bw->fb.data(), width, height, width};
    return true;
}

void WaylandPresentFramebuffer(BackendWindow* backendWindow, const RECT* rects, int count)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw || bw->fb.empty()) return;
    int left = WaylandClientLeft(bw), top = WaylandClientTop(bw);
    for (int i = 0; i < count; ++i)
        bw->damage.push_back(RECT{rects[i].left + left, rects[i].top + top, rects[i].right + left, rects[i].bottom + top});
    WaylandCommit(bw);
}

void WaylandDestroyFramebuffer(BackendWindow* backendWindow)
{
    WaylandWindow* bw = static_cast<WaylandWindow*>(backendWindow);
    if (!bw) return;
    std::vector<uint32_t>().swap(bw->fb);
    bw->fbWidth = bw->fbHeight = 0;
}

void WaylandDestroyBuffers(WaylandWindow* bw)
{
    for (WaylandBuffer& b : bw->buffers) FreeBuffer(b);
}
