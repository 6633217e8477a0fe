// Reads a window's pixels back from the X server and writes them (or an
// area of them) as PNG. With --expect, a picture of the whole window, it
// grabs again until the area equals the same area of the reference, for a
// program that may not have shown its last drawing yet; if the wait runs out
// it writes the grab and a diff beside the reference. With --scale N the
// reference is first enlarged N times by nearest neighbour.
//
//   x11_grab WINDOW OUT.png [--area X Y W H] [--expect REF.png --diff DIFF.png [--wait SECONDS] [--scale N]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"

namespace {

struct Options {
    Window window = 0;
    std::string out, expect, diff;
    int x = 0, y = 0, width = -1, height = -1;
    double wait = 5;
    int scale = 1;  // the reference is enlarged this many times, each pixel a block
};

int ShiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

// The whole window, as 0x00RRGGBB.
bool Grab(Display* display, Window window, std::vector<uint32_t>& pixels, int& width, int& height)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    width = a.width;
    height = a.height;
    // A window that is not viewable, or not wholly on the screen, cannot be
    // read (BadMatch); XGetImage then returns nothing.
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        fprintf(stderr, "x11_grab: window 0x%lx cannot be read: is it mapped and wholly on the screen?\n", window);
        return false;
    }
    // Through the visual's masks, so the tool trusts nothing the program assumes.
    const Visual* v = a.visual;
    int rs = ShiftOf(v->red_mask), gs = ShiftOf(v->green_mask), bs = ShiftOf(v->blue_mask);
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            uint32_t r = (p & v->red_mask) >> rs, g = (p & v->green_mask) >> gs, b = (p & v->blue_mask) >> bs;
            pixels[static_cast<size_t>(y) * width + x] = r << 16 | g << 8 | b;
        }
    XDestroyImage(image);
    return true;
}

// The area of the options out of a picture of the whole window.
bool Crop(const Options& o, const std::vector<uint32_t>& whole, int width, int height, std::vector<uint32_t>& area,
          int& areaWidth, int& areaHeight)
{
    areaWidth = o.width < 0 ? width - o.x : o.width;
    areaHeight = o.height < 0 ? height - o.y : o.height;
    if (o.x < 0 || o.y < 0 || areaWidth <= 0 || areaHeight <= 0 || o.x + areaWidth > width ||
        o.y + areaHeight > height)
        return false;
    area.resize(static_cast<size_t>(areaWidth) * areaHeight);
    for (int y = 0; y < areaHeight; ++y)
        std::copy_n(&whole[static_cast<size_t>(o.y + y) * width + o.x], areaWidth, &area[static_cast<size_t>(y) * areaWidth]);
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    if (argc < 3) return false;
    o.window = static_cast<Window>(strtoul(argv[1], nullptr, 0));
    o.out = argv[2];
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--area" && i + 4 < argc) {
            o.x = atoi(argv[++i]);
            o.y = atoi(argv[++i]);
            o.width = atoi(argv[++i]);
            o.height = atoi(argv[++i]);
        } else if (a == "--expect" && i + 1 < argc) {
            o.expect = argv[++i];
        } else if (a == "--diff" && i + 1 < argc) {
            o.diff = argv[++i];
        } else if (a == "--wait" && i + 1 < argc) {
            o.wait = atof(argv[++i]);
        } else if (a == "--scale" && i + 1 < argc) {
            o.scale = atoi(argv[++i]);
            if (o.scale < 1) return false;
        } else {
            return false;
        }
    }
    return o.window != 0 && (o.expect.empty() || !o.diff.empty());
}

// Differing pixels in red on a dimmed copy of the reference.
std::vector<uint32_t> DiffPicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
{
    std::vector<uint32_t> diff(want.size());
    for (size_t i = 0; i < want.size(); ++i)
        diff[i] = got[i] != want[i] ? 0xFF0000u : (want[i] >> 2) & 0x3F3F3Fu;
    return diff;
}

}  // namespace

int Run(Display* display, const Options& o);

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        fprintf(stderr,
                "usage: x11_grab WINDOW OUT.png [--area X Y W H] [--expect REF.png --diff DIFF.png [--wait SECONDS] [--scale N]]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "x11_grab: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int status = Run(display, o);
    XCloseDisplay(display);
    return status;
}

int Run(Display* display, const Options& o)
{
    // The reference is a picture of the whole window; the area is cut from
    // both.
    std::vector<uint32_t> reference, want;
    int referenceWidth = 0, referenceHeight = 0, wantWidth = 0, wantHeight = 0;
    if (!o.expect.empty() && !ReadPng(o.expect, reference, referenceWidth, referenceHeight)) {
        fprintf(stderr, "x11_grab: cannot read %s\n", o.expect.c_str());
        return 2;
    }
    if (o.scale > 1) {
        std::vector<uint32_t> large(reference.size() * o.scale * o.scale);
        for (int y = 0; y < referenceHeight * o.scale; ++y)
            for (int x = 0; x < referenceWidth * o.scale; ++x)
                large[static_cast<size_t>(y) * referenceWidth * o.scale + x] =
                    reference[static_cast<size_t>(y / o.scale) * referenceWidth + x / o.scale];
        reference.swap(large);
        referenceWidth *= o.scale;
        referenceHeight *= o.scale;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.wait);
    std::vector<uint32_t> whole, got;
    int wholeWidth = 0, wholeHeight = 0, width = 0, height = 0;
    for (;;) {
        if (!Grab(display, o.window, whole, wholeWidth, wholeHeight)) return 2;
        if (!Crop(o, whole, wholeWidth, wholeHeight, got, width, height)) {
            fprintf(stderr, "x11_grab: the area %d,%d %dx%d is not inside the %dx%d window\n", o.x, o.y, o.width,
                    o.height, wholeWidth, wholeHeight);
            return 2;
        }
        if (o.expect.empty()) break;
        if (referenceWidth == wholeWidth && referenceHeight == wholeHeight) {
            Crop(o, reference, referenceWidth, referenceHeight, want, wantWidth, wantHeight);
            if (got == want) break;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WritePng(o.out, got.data(), width, height, width)) {
        fprintf(stderr, "x11_grab: cannot write %s\n", o.out.c_str());
        return 2;
    }
    if (o.expect.empty()) return 0;
    if (referenceWidth != wholeWidth || referenceHeight != wholeHeight) {
        fprintf(stderr, "x11_grab: the window is %dx%d, %s is %dx%d\n", wholeWidth, wholeHeight, o.expect.c_str(),
                referenceWidth, referenceHeight);
        return 1;
    }
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differing++ == 0) first = i;
    if (differing == 0) return 0;
    WritePng(o.diff, DiffPicture(got, want).data(), width, height, width);
    int fx = static_cast<int>(first % width), fy = static_cast<int>(first / width);
    fprintf(stderr,
            "x11_grab: %zu pixels differ from %s after %.1f s; first at %d,%d: 0x%06X on the screen, 0x%06X expected\n"
            "  see %s (the screen) and %s (differences in red)\n",
            differing, o.expect.c_str(), o.wait, fx, fy, got[first], want[first], o.out.c_str(), o.diff.c_str());
    return 1;
}
