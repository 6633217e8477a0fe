// A window's retained drawing against drawing at once. An input is a scene
// and the frames that change it (tests/support/paint_scene.h). Each frame
// is painted on a window of the layer through BeginPaint, on the headless
// backend, and the same paint on a DIB section, which GDI draws at once,
// clipped to what the window painted. After every frame the pixels the
// window presented must equal the DIB's, and every GetPixel must have read
// the same on both; else the target stops, naming the frame.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend/backend.h"
#include "backend/composed_desktop.h"
#include "dib_section.h"
#include "paint_scene.h"
#include "theme/ui_text.h"
#include "user/surface.h"

extern const Backend HeadlessBackend;

namespace {

const DWORD Style = WS_OVERLAPPEDWINDOW;

HWND window;
const Scene* painting;
RECT painted;
bool paintedAny;
std::vector<COLORREF> windowReads;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (painting) {
            painted = ps.rcPaint;
            paintedAny = true;
            PaintScene(dc, *painting, windowReads);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;  // the scene paints every pixel itself
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Text(HDC dc, int x, int y, const char* text, COLORREF colour) { DrawUiTextInDc(dc, x, y, text, colour); }

// The DIB drawn at once, of the client's size.
struct Reference {
    HBITMAP bitmap = NULL;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    // A new size keeps the old pixels where they overlap and is white
    // elsewhere, as a window's new framebuffer is.
    void Size(int w, int h)
    {
        uint32_t* fresh = nullptr;
        HBITMAP made = CreateTopDownDib(NULL, w, h, &fresh);
        if (!made) abort();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fresh[y * w + x] = x < width && y < height ? bits[y * width + x] : 0xFFFFFFu;
        if (bitmap) DeleteObject(bitmap);
        bitmap = made;
        bits = fresh;
        width = w;
        height = h;
    }

    void Paint(const Scene& scene, const RECT& clip, std::vector<COLORREF>& reads)
    {
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, bitmap);
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        PaintScene(dc, scene, reads);
        SelectObject(dc, old);
        DeleteDC(dc);
    }

    // Clipped to two rectangles, which a DC here cannot be given: painted
    // whole on a copy, and the copy's pixels taken inside them. Every pixel
    // GDI paints depends only on what was at that pixel before.
    void PaintInTwo(const Scene& scene, const RECT& a, const RECT& b, std::vector<COLORREF>& reads)
    {
        Reference copy;
        copy.Size(width, height);
        for (int i = 0; i < width * height; ++i) copy.bits[i] = bits[i];
        copy.Paint(scene, RECT{0, 0, width, height}, reads);
        GdiFlush();
        const auto in = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (in(a, x, y) || in(b, x, y)) bits[y * width + x] = copy.bits[y * width + x];
        copy.Release();
    }

    void Release()
    {
        if (bitmap) DeleteObject(bitmap);
        *this = Reference{};
    }
};

Reference reference;

[[noreturn]] void Differ(int frame, const char* what)
{
    fprintf(stderr, "window_paint_fuzz: frame %d: %s\n", frame, what);
    abort();
}

DesktopWindow* Shown()
{
    for (DesktopWindow* dw : desktop.windows)
        if (dw->hwnd == window) return dw;
    return nullptr;
}

void ClientSize(Scene& scene)
{
    RECT c;
    GetClientRect(window, &c);
    scene.width = c.right;
    scene.height = c.bottom;
    scene.clearTop = std::min(scene.clearTop, scene.height / 2);
}

void Drain()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

void CheckFrame(int frame, const Scene& scene, const std::vector<COLORREF>& referenceReads)
{
    if (windowReads != referenceReads) {
        char what[160];
        size_t k = 0;
        while (k < windowReads.size() && k < referenceReads.size() && windowReads[k] == referenceReads[k]) ++k;
        snprintf(what, sizeof what, "GetPixel %zu read 0x%06lx on the window and 0x%06lx drawn at once", k,
                 k < windowReads.size() ? static_cast<unsigned long>(windowReads[k]) : 0ul,
                 k < referenceReads.size() ? static_cast<unsigned long>(referenceReads[k]) : 0ul);
        Differ(frame, what);
    }
    DesktopWindow* dw = Shown();
    if (!dw || dw->fbWidth < scene.width || dw->fbHeight < scene.height) Differ(frame, "the window has no framebuffer of its size");
    long differing = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x)
            if (dw->shown[static_cast<size_t>(y) * dw->fbWidth + x] != reference.bits[y * reference.width + x]) {
                if (!differing++) fx = x, fy = y;
            }
    if (differing) {
        char what[200];
        snprintf(what, sizeof what, "%ld pixels differ, the first at (%d, %d): presented 0x%06x, drawn at once 0x%06x",
                 differing, fx, fy, dw->shown[static_cast<size_t>(fy) * dw->fbWidth + fx],
                 reference.bits[fy * reference.width + fx]);
        Differ(frame, what);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("BUSOLKA_SCRIPT");
    if (HeadlessBackend.Connect() != ConnectResult::Connected) abort();
    ActiveBackend = &HeadlessBackend;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WindowPaintFuzz";
    if (!RegisterClassA(&wc)) abort();
    SceneText = Text;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneBytes in{data, size, 0};
    Scene scene = StartScene(in);
    RECT outer = {0, 0, scene.width, scene.height};
    AdjustWindowRectEx(&outer, Style, FALSE, 0);
    window = CreateWindowExA(0, "WindowPaintFuzz", "", Style, 20, 20, outer.right - outer.left, outer.bottom - outer.top,
                             NULL, NULL, NULL, NULL);
    if (!window) abort();
    ShowWindow(window, SW_SHOW);
    Drain();  // showing paints nothing yet: no scene
    ClientSize(scene);
    reference.Size(scene.width, scene.height);
    // The first frame paints the new framebuffer whole.
    SceneFrame frame = {false, true, RECT{0, 0, 0, 0}, false, RECT{0, 0, 0, 0}};
    for (int k = 0;; ++k) {
        if (frame.resized) {
            RECT r = {0, 0, scene.width, scene.height};
            AdjustWindowRectEx(&r, Style, FALSE, 0);
            MoveWindow(window, 20, 20, r.right - r.left, r.bottom - r.top, TRUE);
            ClientSize(scene);
            reference.Size(scene.width, scene.height);
        }
        // Whatever the layer invalidated itself, the frame's invalidation
        // is then all of it.
        RECT everything = {0, 0, scene.width, scene.height};
        const RECT asked = frame.whole || frame.resized ? everything : frame.part;
        Drain();
        InvalidateRect(window, &asked, FALSE);
        const bool twoParts = frame.twoParts && !frame.whole && !frame.resized;
        if (twoParts) InvalidateRect(window, &frame.second, FALSE);
        ScenePaintParts.clear();
        if (twoParts) ScenePaintParts = {asked, frame.second};
        painting = &scene;
        paintedAny = false;
        windowReads.clear();
        UpdateWindow(window);
        painting = nullptr;
        PresentAllWindows();
        std::vector<COLORREF> referenceReads;
        if (paintedAny && twoParts)
            reference.PaintInTwo(scene, asked, frame.second, referenceReads);
        else if (paintedAny)
            reference.Paint(scene, painted, referenceReads);
        CheckFrame(k, scene, referenceReads);
        if (!NextSceneFrame(in, scene, frame)) break;
    }
    DestroyWindow(window);
    window = NULL;
    Drain();
    reference.Release();
    return 0;
}
