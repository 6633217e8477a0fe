// Window scenes for comparing what a window shows after each frame, ours
// against Windows' under Wine: sequences of frames (tests/support/
// paint_scene.h) painted through BeginPaint on a window DC, read back after
// every frame. The same source builds against our layer, where a frame is
// read from what the window presented on the headless backend, and with
// MinGW against the real <windows.h>, where it is read from the window DC.
// The listing and the dump are those of gdi_scenes, for gdi_compare:
//
//   gdi_window_scenes [--seed N] [--random N]       one line per frame: name, size, hash
//   gdi_window_scenes [--seed N] --dump NAME FILE   that frame's pixels in FILE
//
// A frame's name is window/CASE/FRAME; its hash covers the pixels and what
// each GetPixel of the paint read.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dib_section.h"
#include "paint_scene.h"
#include "scene_options.h"

#ifndef _WIN32
#include "backend/backend.h"
#include "backend/composed_desktop.h"
#include "user/surface.h"
extern const Backend HeadlessBackend;
#endif

namespace {

// A popup has no frame, so its client area is the size asked for, and no
// minimum size: Windows keeps overlapped windows from being small.
const DWORD Style = WS_POPUP;
const size_t CaseBytes = 400;
const int FramesACase = 12;

HWND window;
const Scene* painting;
std::vector<COLORREF> reads;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (painting) PaintScene(dc, *painting, reads);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Drain()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<uint8_t> CaseBytesOf(uint64_t seed, int index)
{
    std::vector<uint8_t> bytes(CaseBytes);
    uint64_t state = Mix(seed ^ Mix(static_cast<uint64_t>(index) + 1));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((state = Mix(state + 0x9E3779B97F4A7C15ull)) >> 56);
    return bytes;
}

// The client area as shown now, rows top-down.
bool ReadBack(int width, int height, std::vector<uint32_t>& pixels)
{
#ifdef _WIN32
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    uint32_t* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDib(memory, width, height, &bits);
    if (!bitmap) return false;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    pixels.assign(bits, bits + static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return true;
#else
    PresentAllWindows();
    for (DesktopWindow* dw : desktop.windows) {
        if (dw->hwnd != window || dw->fbWidth < width || dw->fbHeight < height) continue;
        pixels.clear();
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), &dw->shown[static_cast<size_t>(y) * dw->fbWidth],
                          &dw->shown[static_cast<size_t>(y) * dw->fbWidth + width]);
        return true;
    }
    return false;
#endif
}

// FNV-1a over the size, the pixels and the reads.
uint64_t HashOf(int width, int height, const std::vector<uint32_t>& pixels, const std::vector<COLORREF>& read)
{
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&h](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            h ^= (word >> (8 * i)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    };
    add(static_cast<uint32_t>(width));
    add(static_cast<uint32_t>(height));
    for (uint32_t p : pixels) add(p);
    add(static_cast<uint32_t>(read.size()));
    for (COLORREF c : read) add(static_cast<uint32_t>(c));
    return h;
}

// Plays case `index`, calling `frameDone` after each frame with its pixels.
template <typename F>
bool PlayCase(uint64_t seed, int index, F frameDone)
{
    const std::vector<uint8_t> bytes = CaseBytesOf(seed, index);
    SceneBytes in{bytes.data(), bytes.size(), 0};
    Scene scene = StartScene(in);
    window = CreateWindowExA(0, "GdiWindowScenes", "", Style, 20, 20, scene.width, scene.height, NULL, NULL,
                             GetModuleHandleA(NULL), NULL);
    if (!window) return false;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    Drain();
    SceneFrame frame = {false, true, RECT{0, 0, 0, 0}, false, RECT{0, 0, 0, 0}};
    bool ok = true;
    for (int k = 0; k < FramesACase && ok; ++k) {
        if (frame.resized) MoveWindow(window, 20, 20, scene.width, scene.height, TRUE);
        Drain();  // the layer's own paints, of nothing
        RECT everything = {0, 0, scene.width, scene.height};
        InvalidateRect(window, frame.whole || frame.resized ? &everything : &frame.part, FALSE);
        ScenePaintParts.clear();
        if (frame.twoParts && !frame.whole && !frame.resized) {
            InvalidateRect(window, &frame.second, FALSE);
            ScenePaintParts = {frame.part, frame.second};
        }
        painting = &scene;
        reads.clear();
        UpdateWindow(window);
        painting = nullptr;
        std::vector<uint32_t> pixels;
        ok = ReadBack(scene.width, scene.height, pixels) && frameDone(k, scene, pixels);
        if (!NextSceneFrame(in, scene, frame)) break;
    }
    DestroyWindow(window);
    Drain();
    return ok;
}

std::string FrameName(int index, int frame)
{
    return "window/" + std::to_string(index) + "/" + std::to_string(frame);
}

int ListCases(uint64_t seed, int count)
{
    printf("seed %llu\n", static_cast<unsigned long long>(seed));
    for (int i = 0; i < count; ++i) {
        bool played = PlayCase(seed, i, [i](int k, const Scene& s, const std::vector<uint32_t>& pixels) {
            printf("%s %dx%d %016llx\n", FrameName(i, k).c_str(), s.width, s.height,
                   static_cast<unsigned long long>(HashOf(s.width, s.height, pixels, reads)));
            fflush(stdout);
            return true;
        });
        if (!played) printf("%s failed\n", FrameName(i, 0).c_str());
    }
    return 0;
}

int DumpFrame(const std::string& name, uint64_t seed, const char* path)
{
    int index = -1, wanted = -1;
    if (sscanf(name.c_str(), "window/%d/%d", &index, &wanted) != 2 || index < 0 || wanted < 0) {
        fprintf(stderr, "gdi_window_scenes: no case %s\n", name.c_str());
        return 2;
    }
    bool written = false;
    PlayCase(seed, index, [&](int k, const Scene& s, const std::vector<uint32_t>& pixels) {
        if (k != wanted) return true;
        printf("%s %dx%d, %zu items, reads:", name.c_str(), s.width, s.height, s.items.size());
        for (COLORREF c : reads) printf(" %06lx", static_cast<unsigned long>(c));
        printf("\n  band to %d in %06lx, clear %s in %06lx\n", s.clearTop, static_cast<unsigned long>(s.bandColour),
               s.clearIsRectangle ? "Rectangle" : "FillRect", static_cast<unsigned long>(s.clearColour));
        static const char* const kinds[] = {"FillRect", "Rectangle", "Lines", "Polygon", "Text", "IntersectClipRect", "GetPixel"};
        for (const SceneItem& item : s.items) {
            printf("  %s pen %d %06lx brush %d %06lx:", kinds[static_cast<int>(item.kind)], item.pen,
                   static_cast<unsigned long>(item.penColour), item.brush, static_cast<unsigned long>(item.brushColour));
            for (const POINT& p : item.points) printf(" (%ld, %ld)", static_cast<long>(p.x), static_cast<long>(p.y));
            printf("\n");
        }
        FILE* f = fopen(path, "wb");
        if (!f) return false;
        int32_t size[2] = {s.width, s.height};
        written = fwrite(size, sizeof size, 1, f) == 1 && fwrite(pixels.data(), 4, pixels.size(), f) == pixels.size();
        written = fclose(f) == 0 && written;
        return false;
    });
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    SceneOptions o;
    if (!ReadSceneOptions(argc, argv, "gdi_window_scenes", 1, 60, &o)) return 2;
#ifndef _WIN32
    unsetenv("BUSOLKA_SCRIPT");
    if (HeadlessBackend.Connect() != ConnectResult::Connected) return 1;
    ActiveBackend = &HeadlessBackend;
#endif
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "GdiWindowScenes";
    if (!RegisterClassA(&wc)) return 1;
    if (o.dumpName) return DumpFrame(o.dumpName, o.seed, o.dumpPath);
    return ListCases(o.seed, o.count);
}
