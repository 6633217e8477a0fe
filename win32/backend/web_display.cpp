// The browser backend: one page canvas stands for the screen. Presents copy
// the layer's pixels onto it with putImageData, enlarged to the page's pixel
// ratio; the main window fills the page, as a maximized window fills a
// screen, below its title bar.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "backend/web_internal.h"

namespace {

EM_JS(void, JsPageSize, (int* width, int* height, double* ratio), {
    HEAP32[width >> 2] = Math.max(1, Math.floor(window.innerWidth));
    HEAP32[height >> 2] = Math.max(1, Math.floor(window.innerHeight));
    HEAPF64[ratio >> 3] = window.devicePixelRatio || 1;
});

// The canvas holds scale x scale of its pixels for each logical pixel and is
// laid out at the logical size.
EM_JS(void, JsSizeCanvas, (int width, int height, int scale), {
    const canvas = document.getElementById('canvas');
    canvas.width = width * scale;
    canvas.height = height * scale;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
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

// Nearest-neighbour enlargement to the canvas's pixels, as RGBA bytes.
void Upload(RECT r)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, desktop.width);
    r.bottom = std::min<LONG>(r.bottom, desktop.height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    int s = web.scale, width = (r.right - r.left) * s, height = (r.bottom - r.top) * s;
    web.canvasPixels.resize(static_cast<size_t>(width) * height);
    uint32_t* out = web.canvasPixels.data();
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint32_t* row = out;
        for (LONG x = r.left; x < r.right; ++x) {
            uint32_t p = desktop.screen[static_cast<size_t>(y) * desktop.width + x];
            // 0x00RRGGBB to the bytes R, G, B, A in memory.
            uint32_t rgba = 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            for (int k = 0; k < s; ++k) *out++ = rgba;
        }
        for (int k = 1; k < s; ++k, out += width) std::copy(row, row + width, out);
    }
    JsPutPixels(reinterpret_cast<const uint8_t*>(web.canvasPixels.data()), r.left * s, r.top * s, width, height);
}

ConnectResult Connect()
{
    if (!emscripten_run_script_int("typeof document === 'object' && !!document.getElementById('canvas')")) {
        fprintf(stderr, "busolka: the page has no element with id 'canvas' to draw in\n");
        return ConnectResult::NoDisplay;
    }
    int width, height;
    ReadPageSize(&width, &height, &web.scale);
    // A tab has nowhere to minimize to.
    DesktopReset(width, height, false);
    JsSizeCanvas(width, height, web.scale);
    ConnectInput();
    return ConnectResult::Connected;
}

void Disconnect() { DisconnectInput(); }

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

// What presents changed goes onto the canvas at once.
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
    // A present that needs the whole screen drawn waits for the flush.
    if (!desktop.recompose) UploadChanges();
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
        WaitForInput();
    }
    DeliverEvents();
}

}  // namespace

void ReadPageSize(int* width, int* height, int* scale)
{
    double ratio = 1;
    JsPageSize(width, height, &ratio);
    // Whole canvas pixels for each logical pixel keep the picture crisp.
    *scale = std::max(1, static_cast<int>(ratio + 0.5));
}

void FollowPageSize()
{
    int width, height, scale;
    ReadPageSize(&width, &height, &scale);
    if (width == desktop.width && height == desktop.height && scale == web.scale) return;
    JsSizeCanvas(width, height, scale);
    if (scale != web.scale)
        for (DesktopWindow* dw : desktop.windows) UserScaleChanged(dw->window, scale);
    web.scale = scale;
    DesktopResize(width, height);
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
