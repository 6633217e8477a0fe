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

WebWindow* Own(BackendWindow* bw) { return static_cast<WebWindow*>(bw); }

bool Intersects(const RECT& a, const RECT& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The topmost visible window is the active one, as a window manager that
// activates what it maps would have it.
void UpdateActive()
{
    WebWindow* top = nullptr;
    for (WebWindow* ww : web.windows)
        if (ww->visible) top = ww;
    for (WebWindow* ww : web.windows) ww->active = ww == top;
    web.recompose = true;
}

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
    r.right = std::min<LONG>(r.right, web.width);
    r.bottom = std::min<LONG>(r.bottom, web.height);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int s = web.scale, columns = r.right - r.left, rows = r.bottom - r.top;
    const int width = r.right == web.width ? web.deviceWidth - r.left * s : columns * s;
    const int height = r.bottom == web.height ? web.deviceHeight - r.top * s : rows * s;
    web.canvasPixels.resize(static_cast<size_t>(width) * height);
    uploadRow.resize(columns);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* in = &web.screen[static_cast<size_t>(r.top + y) * web.width + r.left];
        for (int x = 0; x < columns; ++x) uploadRow[x] = Rgba(in[x]);
        EnlargeAreaAt(uploadRow.data(), columns, RECT{0, 0, columns, 1}, s, web.canvasPixels.data(), width,
                      POINT{0, y * s}, 0);
    }
    const uint32_t desktop = Rgba(DesktopPixel);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = &web.canvasPixels[static_cast<size_t>(y) * width];
        std::fill(row + (y < rows * s ? columns * s : 0), row + width, desktop);
    }
    JsPutPixels(reinterpret_cast<const uint8_t*>(web.canvasPixels.data()), r.left * s, r.top * s, width, height);
}

// The canvas sized to the page, and a screen of its logical size to draw.
void UsePageSize(const PageSize& page)
{
    if (page.deviceWidth != web.deviceWidth || page.deviceHeight != web.deviceHeight)
        JsSizeCanvas(page.deviceWidth, page.deviceHeight);
    web.deviceWidth = page.deviceWidth;
    web.deviceHeight = page.deviceHeight;
    web.ratio = page.ratio;
    web.scale = page.scale;
    if (page.width != web.width || page.height != web.height) {
        web.width = page.width;
        web.height = page.height;
        web.screen.assign(static_cast<size_t>(web.width) * web.height, DesktopPixel);
    }
    web.recompose = true;
}

void ComposeAll()
{
    std::fill(web.screen.begin(), web.screen.end(), DesktopPixel);
    Surface s = {web.screen.data(), web.width, web.height, web.width, {0, 0, 0, 0}};
    for (WebWindow* ww : web.windows)
        if (ww->visible) ComposeWindow(&s, WebComposedOf(ww));
}

// As Windows places a maximized window, below the title bar at the page's top.
void Maximize(WebWindow* ww)
{
    ww->maximizePending = false;
    ww->maximized = true;
    ww->client = MaximizedClientRect(web.width, web.height, ww->caption);
    web.recompose = true;
    UserMaximizedChanged(ww->window, true);
    UserClientMoved(ww->window, ww->client.left, ww->client.top, ww->client.right - ww->client.left,
                    ww->client.bottom - ww->client.top);
}

ConnectResult Connect()
{
    if (!emscripten_run_script_int("typeof document === 'object' && !!document.getElementById('canvas')")) {
        fprintf(stderr, "busolka: the page has no element with id 'canvas' to draw in\n");
        return ConnectResult::NoDisplay;
    }
    JsWatchCanvas();
    UsePageSize(ReadPageSize());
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
    *width = web.width;
    *height = web.height;
}

BackendWindow* CreateWindow(Window* window, const BackendWindowSpec& spec)
{
    WebWindow* ww = new WebWindow{};
    ww->window = window;
    ww->hwnd = spec.hwnd;
    ww->titleUtf8 = spec.titleUtf8 ? spec.titleUtf8 : "";
    int x = spec.positioned ? spec.x : spec.frame, y = spec.positioned ? spec.y : spec.frame + spec.caption;
    ww->client = RECT{x, y, x + spec.width, y + spec.height};
    ww->frame = spec.frame;
    ww->caption = spec.caption;
    ww->look = FrameLookOf(spec.style, spec.dialog);
    ww->dialog = spec.dialog;
    web.windows.push_back(ww);
    if (!ww->dialog) JsSetPageTitle(ww->titleUtf8.c_str());
    UserScaleChanged(window, web.scale);
    return ww;
}

void DestroyWindow(BackendWindow* bw)
{
    WebWindow* ww = Own(bw);
    web.windows.erase(std::remove(web.windows.begin(), web.windows.end(), ww), web.windows.end());
    if (web.reportedActive == ww) web.reportedActive = nullptr;
    if (web.grab == ww) web.grab = nullptr;
    if (web.closePress == ww) web.closePress = nullptr;
    delete ww;
    UpdateActive();
}

void SetTitle(BackendWindow* bw, const char* titleUtf8)
{
    WebWindow* ww = Own(bw);
    ww->titleUtf8 = titleUtf8 ? titleUtf8 : "";
    if (!ww->dialog) JsSetPageTitle(ww->titleUtf8.c_str());
    web.recompose = true;
}

// The page draws a close box on the main window alone, so a dialog is never
// offered to close; the main window always is.
void SetClosable(BackendWindow*, bool) {}

void Show(BackendWindow* bw, bool visible, bool)
{
    WebWindow* ww = Own(bw);
    ww->visible = visible;
    // The main window always fills the page.
    if (visible && !ww->dialog && !ww->maximized) ww->maximizePending = true;
    UpdateActive();
}

void SetClientRect(BackendWindow* bw, int x, int y, int width, int height)
{
    WebWindow* ww = Own(bw);
    if (ww->maximized) {
        // The page keeps it maximized and says so, as a window manager would.
        ww->maximized = false;
        ww->maximizePending = true;
        return;
    }
    ww->client = RECT{x, y, x + width, y + height};
    web.recompose = true;
}

bool CreateFramebuffer(BackendWindow* bw, int width, int height, Framebuffer* fb)
{
    WebWindow* ww = Own(bw);
    ww->pixels.assign(static_cast<size_t>(width) * height, 0);
    ww->shown.assign(static_cast<size_t>(width) * height, 0);
    ww->fbWidth = width;
    ww->fbHeight = height;
    *fb = Framebuffer{ww->pixels.data(), width, height, width};
    return true;
}

void PresentFramebuffer(BackendWindow* bw, const RECT* rects, int count)
{
    WebWindow* ww = Own(bw);
    const double began = emscripten_get_now();
    double pixels = 0;
    auto self = std::find(web.windows.begin(), web.windows.end(), ww);
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        pixels += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
        for (LONG y = r.top; y < r.bottom; ++y) {
            size_t at = static_cast<size_t>(y) * ww->fbWidth + r.left;
            std::copy_n(&ww->pixels[at], r.right - r.left, &ww->shown[at]);
        }
        if (!ww->visible || web.recompose) continue;
        RECT onScreen = {ww->client.left + r.left, ww->client.top + r.top, ww->client.left + r.right,
                         ww->client.top + r.bottom};
        // Under another window, the screen is drawn again; else the pixels go straight on.
        bool covered = false;
        for (auto above = self + 1; above != web.windows.end(); ++above)
            covered |= (*above)->visible && Intersects(onScreen, OuterRect(WebComposedOf(*above)));
        if (covered) {
            ComposeAll();
        } else {
            for (LONG y = r.top; y < r.bottom; ++y) {
                LONG sy = ww->client.top + y;
                if (sy < 0 || sy >= web.height) continue;
                for (LONG x = std::max<LONG>(r.left, -ww->client.left); x < r.right && ww->client.left + x < web.width; ++x)
                    web.screen[static_cast<size_t>(sy) * web.width + ww->client.left + x] =
                        ww->shown[static_cast<size_t>(y) * ww->fbWidth + x];
            }
        }
        Upload(onScreen);
    }
    JsPresented(emscripten_get_now() - began, pixels);
}

void DestroyFramebuffer(BackendWindow* bw)
{
    WebWindow* ww = Own(bw);
    std::vector<uint32_t>().swap(ww->pixels);
    std::vector<uint32_t>().swap(ww->shown);
    ww->fbWidth = ww->fbHeight = 0;
}

// Reports what the page did to windows: maximizing, activation. True if
// there was anything to report.
bool ReportWindows()
{
    bool reported = false;
    for (WebWindow* ww : std::vector<WebWindow*>(web.windows))
        if (ww->maximizePending) Maximize(ww), reported = true;
    WebWindow* top = nullptr;
    for (WebWindow* ww : web.windows)
        if (ww->active) top = ww;
    if (top != web.reportedActive) {
        WebWindow* old = web.reportedActive;
        web.reportedActive = top;
        if (old) UserActivated(old->window, false);
        if (top) UserActivated(top->window, true);
        reported = true;
    }
    return reported;
}

void PollEvents()
{
    ReportWindows();
    DeliverEvents();
}

void WaitEvents()
{
    if (ReportWindows()) return;
    if (web.events.empty()) {
        FlushScreen();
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
        for (WebWindow* ww : web.windows) UserScaleChanged(ww->window, page.scale);
    for (WebWindow* ww : web.windows)
        if (ww->maximized) ww->maximizePending = true;
}

void FlushScreen()
{
    if (!web.recompose) return;
    web.recompose = false;
    ComposeAll();
    Upload(RECT{0, 0, web.width, web.height});
}

extern const Backend WebBackend = {
    .name = "web",
    .description = "the browser page's canvas",
    .variables = "a page with a canvas",
    .flags = BackendShowsWindows,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = CreateWindow,
    .DestroyWindow = DestroyWindow,
    .SetTitle = SetTitle,
    .SetClosable = SetClosable,
    .Show = Show,
    .SetClientRect = SetClientRect,
    .CreateFramebuffer = CreateFramebuffer,
    .PresentFramebuffer = PresentFramebuffer,
    .DestroyFramebuffer = DestroyFramebuffer,
    .PollEvents = PollEvents,
    .WaitEvents = WaitEvents,
};
