// The browser backend: one page canvas stands for the screen. Presents copy
// the layer's pixels onto it with putImageData, each logical pixel a whole
// scale × scale block of the canvas's device pixels; the main window fills
// the page, as a maximized window fills a screen, below its title bar.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "backend/scale.h"
#include "backend/web_internal.h"

namespace {

// The canvas's device pixels: those of its box as the observer last saw it,
// where the browser gives them (devicePixelContentBoxSize); else, and
// before the observer has seen it, the box times the ratio, rounded as the
// browser rounds it. DevTools' device emulation leaves the device pixels at
// the CSS size, so a size further than rounding from the box times the
// ratio is not taken.
EM_JS(void, JsPageSize, (int* width, int* height, double* ratio), {
    const r = window.devicePixelRatio || 1;
    let box = Module.canvasBox;
    if (!box) {
        const rect = document.getElementById('canvas').getBoundingClientRect();
        box = {css: [rect.width, rect.height], device: null};
    }
    const near = [Math.round(box.css[0] * r), Math.round(box.css[1] * r)], exact = box.device;
    const size = exact && Math.abs(exact[0] - near[0]) <= 1 && Math.abs(exact[1] - near[1]) <= 1 ? exact : near;
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
    HEAPF64[ratio >> 3] = r;
});

// The page lays the canvas out over the whole page; the observer keeps its
// box and the box's device pixels, and tells the program when they change. A
// new pixel ratio changes the device pixels without a resize of the page.
EM_JS(void, JsWatchCanvas, (), {
    if (typeof ResizeObserver !== 'function') return;
    Module.canvasObserver = new ResizeObserver(entries => {
        const e = entries[entries.length - 1], exact = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        Module.canvasBox = {css: [e.contentRect.width, e.contentRect.height],
                            device: exact ? [exact.inlineSize, exact.blockSize] : null};
        Module._busolka_page_resized();
    });
    const canvas = document.getElementById('canvas');
    try {
        Module.canvasObserver.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (unknownBox) {
        Module.canvasObserver.observe(canvas);
    }
});

EM_JS(void, JsForgetCanvas, (), {
    if (Module.canvasObserver) Module.canvasObserver.disconnect();
    Module.canvasObserver = null;
});

// The canvas gets exactly its device pixels; its CSS size stays the page's.
EM_JS(void, JsSizeCanvas, (int width, int height), {
    const canvas = document.getElementById('canvas');
    canvas.width = width;
    canvas.height = height;
});

EM_JS(void, JsPutPixels, (const uint8_t* rgba, int x, int y, int width, int height), {
    const canvas = document.getElementById('canvas');
    const context = canvas.getContext('2d');
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), x, y);
    if (Module.onFrame) Module.onFrame();
});

// A present's own time, from its start to the last putImageData returned, and
// the logical pixels it sent: what the page's benchmark reads.
EM_JS(void, JsPresented, (double ms, double pixels), {
    if (Module.onPresent) Module.onPresent(ms, pixels);
});

EM_JS(void, JsSetPageTitle, (const char* titleUtf8), { document.title = UTF8ToString(titleUtf8); });

// 0x00RRGGBB to the bytes R, G, B, A in memory.
uint32_t Rgba(uint32_t p) { return 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

std::vector<uint32_t> uploadRow;  // one row of the area, as RGBA

// The screen's area `r`, enlarged to the canvas's pixels as RGBA bytes. An
// area along the right or bottom edge takes the device pixels left over
// there too, which show the desktop.
void Upload(RECT r)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, desktop.width);
    r.bottom = std::min<LONG>(r.bottom, desktop.height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int s = web.scale, columns = r.right - r.left, rows = r.bottom - r.top;
    const int width = r.right == desktop.width ? web.deviceWidth - r.left * s : columns * s;
    const int height = r.bottom == desktop.height ? web.deviceHeight - r.top * s : rows * s;
    web.canvasPixels.resize(static_cast<size_t>(width) * height);
    uploadRow.resize(columns);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* in = &desktop.screen[static_cast<size_t>(r.top + y) * desktop.width + r.left];
        for (int x = 0; x < columns; ++x) uploadRow[x] = Rgba(in[x]);
        EnlargeAreaAt(uploadRow.data(), columns, RECT{0, 0, columns, 1}, s, web.canvasPixels.data(), width,
                      POINT{0, y * s}, 0);
    }
    const uint32_t ground = Rgba(DesktopPixel);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = &web.canvasPixels[static_cast<size_t>(y) * width];
        std::fill(row + (y < rows * s ? columns * s : 0), row + width, ground);
    }
    JsPutPixels(reinterpret_cast<const uint8_t*>(web.canvasPixels.data()), r.left * s, r.top * s, width, height);
}

// The canvas sized to the page; the desktop follows at its logical size.
void UsePageSize(const PageSize& page)
{
    if (page.deviceWidth != web.deviceWidth || page.deviceHeight != web.deviceHeight)
        JsSizeCanvas(page.deviceWidth, page.deviceHeight);
    web.deviceWidth = page.deviceWidth;
    web.deviceHeight = page.deviceHeight;
    web.ratio = page.ratio;
    web.scale = page.scale;
    if (page.width != desktop.width || page.height != desktop.height) DesktopResize(page.width, page.height);
}

ConnectResult Connect()
{
    if (!emscripten_run_script_int("typeof document === 'object' && !!document.getElementById('canvas')")) {
        fprintf(stderr, "busolka: the page has no element with id 'canvas' to draw in\n");
        return ConnectResult::NoDisplay;
    }
    JsWatchCanvas();
    PageSize page = ReadPageSize();
    // A tab has nowhere to minimize to.
    DesktopReset(page.width, page.height, false);
    UsePageSize(page);
    ConnectInput();
    return ConnectResult::Connected;
}

void Disconnect()
{
    JsForgetCanvas();
    DisconnectInput();
}

void ScreenSize(int* width, int* height)
{
    *width = desktop.width;
    *height = desktop.height;
}

BackendWindow* CreateWindow(Window* window, const BackendWindowSpec& spec)
{
    BackendWindow* bw = DesktopCreateWindow(window, spec);
    if (!spec.dialog) JsSetPageTitle(spec.titleUtf8 ? spec.titleUtf8 : "");
    UserScaleChanged(window, web.scale);
    return bw;
}

void SetTitle(BackendWindow* bw, const char* titleUtf8)
{
    DesktopSetTitle(bw, titleUtf8);
    if (!static_cast<DesktopWindow*>(bw)->dialog) JsSetPageTitle(titleUtf8 ? titleUtf8 : "");
}

void Show(BackendWindow* bw, bool visible, bool maximized)
{
    DesktopWindow* dw = static_cast<DesktopWindow*>(bw);
    // The main window always fills the page.
    if (visible && !dw->dialog && !dw->pinned) DesktopPin(dw, true);
    DesktopShow(bw, visible, maximized);
}

// What changed goes onto the canvas: at each present, and before the
// program waits.
void UploadChanges()
{
    static std::vector<RECT> areas;
    DesktopTakeChanges(areas);
    for (const RECT& r : areas) Upload(r);
    areas.clear();
}

void PresentFramebuffer(BackendWindow* bw, const RECT* rects, int count)
{
    const double began = emscripten_get_now();
    double pixels = 0;
    for (int i = 0; i < count; ++i)
        pixels += static_cast<double>(rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    DesktopPresentFramebuffer(bw, rects, count);
    UploadChanges();
    JsPresented(emscripten_get_now() - began, pixels);
}

void PollEvents()
{
    DesktopReport();
    DeliverEvents();
}

void WaitEvents()
{
    if (DesktopReport()) return;
    if (web.events.empty()) {
        FlushScreen();
        PublishAccessibleTree();
        WaitForInput();
    }
    DeliverEvents();
}

}  // namespace

PageSize ReadPageSize()
{
    PageSize page = {};
    JsPageSize(&page.deviceWidth, &page.deviceHeight, &page.ratio);
    // The main window is always maximized to the page, so every scale fits.
    page.scale = WholeScale(0, page.ratio, SIZE{0, 0}, SIZE{0, 0});
    // A page smaller than one logical pixel still shows one.
    page.deviceWidth = std::max(page.deviceWidth, page.scale);
    page.deviceHeight = std::max(page.deviceHeight, page.scale);
    page.width = page.deviceWidth / page.scale;
    page.height = page.deviceHeight / page.scale;
    return page;
}

void FollowPageSize()
{
    PageSize page = ReadPageSize();
    if (page.deviceWidth == web.deviceWidth && page.deviceHeight == web.deviceHeight && page.ratio == web.ratio) return;
    int was = web.scale;
    UsePageSize(page);
    if (page.scale != was)
        for (DesktopWindow* dw : desktop.windows) UserScaleChanged(dw->window, page.scale);
    // The screen is drawn anew at the canvas's new pixels.
    DesktopResize(page.width, page.height);
}

void FlushScreen() { UploadChanges(); }

extern const Backend WebBackend = {
    .name = "web",
    .description = "the browser page's canvas",
    .variables = "a page with a canvas",
    .flags = BackendShowsWindows,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = CreateWindow,
    .DestroyWindow = DesktopDestroyWindow,
    .SetTitle = SetTitle,
    .SetClosable = DesktopSetClosable,
    .Show = Show,
    .SetClientRect = DesktopSetClientRect,
    .CreateFramebuffer = DesktopCreateFramebuffer,
    .PresentFramebuffer = PresentFramebuffer,
    .DestroyFramebuffer = DesktopDestroyFramebuffer,
    .PollEvents = PollEvents,
    .WaitEvents = WaitEvents,
};
