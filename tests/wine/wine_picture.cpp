// Finds the program's client area in a grab of its X window under Wine and
// compares its drawing area with our build's screenshot. The drawing area,
// below the button bar, has a white outline on its outermost pixels; what
// lies around the client area (a frame, if any) is Wine's.
//
//   wine_picture locate GRAB.png
//       prints "X Y W H": the client area in the grab, from the outline
//   wine_picture compare GRAB.png X Y EXPECTED.png ACTUAL.png DIFF.png
//       compares the drawing area of the client area at X,Y (as large as
//       EXPECTED) with EXPECTED's; prints the number of differing pixels and
//       on a mismatch writes the client area to ACTUAL and a diff to DIFF
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "png_file.h"

namespace {

const int BarHeight = 30;
const uint32_t White = 0xFFFFFF;

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool Read(const char* path, Picture& p)
{
    if (ReadPng(path, p.pixels, p.width, p.height)) return true;
    fprintf(stderr, "wine_picture: cannot read %s\n", path);
    return false;
}

// The largest rectangle with an all-white border that leaves room for the
// bar above it. A frame's bottom and right edges are shaded, so only the
// outline, or something inside it, qualifies.
int Locate(const Picture& p)
{
    const int w = p.width, h = p.height;
    // White runs to the right and downwards from each pixel.
    std::vector<int> right(static_cast<size_t>(w) * h), down(static_cast<size_t>(w) * h);
    auto idx = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            bool white = p.at(x, y) == White;
            right[idx(x, y)] = white ? 1 + (x + 1 < w ? right[idx(x + 1, y)] : 0) : 0;
            down[idx(x, y)] = white ? 1 + (y + 1 < h ? down[idx(x, y + 1)] : 0) : 0;
        }
    long best = 0;
    int bx = 0, by = 0, bw = 0, bh = 0;
    for (int top = BarHeight; top < h; ++top)
        for (int left = 0; left < w; ++left) {
            int maxW = right[idx(left, top)], maxH = down[idx(left, top)];
            if (static_cast<long>(maxW) * maxH <= best) continue;
            for (int rw = maxW; rw >= 3 && static_cast<long>(rw) * maxH > best; --rw) {
                int rightX = left + rw - 1;
                int rh = std::min(maxH, down[idx(rightX, top)]);
                for (; rh >= 3 && static_cast<long>(rw) * rh > best; --rh)
                    if (right[idx(left, top + rh - 1)] >= rw) {
                        best = static_cast<long>(rw) * rh;
                        bx = left, by = top, bw = rw, bh = rh;
                        break;
                    }
            }
        }
    if (best == 0) {
        fprintf(stderr, "wine_picture: no white outline of a drawing area in the %dx%d grab\n", w, h);
        return 1;
    }
    printf("%d %d %d %d\n", bx, by - BarHeight, bw, bh + BarHeight);
    return 0;
}

int Compare(const Picture& grab, int x0, int y0, const Picture& expected, const char* actualPath,
            const char* diffPath)
{
    const int w = expected.width, h = expected.height;
    if (x0 < 0 || y0 < 0 || x0 + w > grab.width || y0 + h > grab.height) {
        fprintf(stderr, "wine_picture: a %dx%d client area at %d,%d does not fit in the %dx%d grab\n", w, h, x0, y0,
                grab.width, grab.height);
        return 2;
    }
    Picture actual;
    actual.width = w, actual.height = h;
    actual.pixels.resize(static_cast<size_t>(w) * h);
    std::vector<uint32_t> diff(actual.pixels.size());
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            uint32_t got = grab.at(x0 + x, y0 + y), want = expected.pixels[i];
            actual.pixels[i] = got;
            bool differs = y >= BarHeight && got != want;
            differing += differs;
            // Differences in red on a dimmed copy of the expected picture.
            diff[i] = differs ? 0xFF0000u : (want >> 2) & 0x3F3F3Fu;
        }
    printf("%ld\n", differing);
    if (differing == 0) return 0;
    if (!WritePng(actualPath, actual.pixels.data(), w, h, w) || !WritePng(diffPath, diff.data(), w, h, w)) {
        fprintf(stderr, "wine_picture: cannot write %s or %s\n", actualPath, diffPath);
        return 2;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Picture grab, expected;
    if (argc == 3 && !strcmp(argv[1], "locate")) return Read(argv[2], grab) ? Locate(grab) : 2;
    if (argc == 8 && !strcmp(argv[1], "compare"))
        return Read(argv[2], grab) && Read(argv[5], expected)
                   ? Compare(grab, atoi(argv[3]), atoi(argv[4]), expected, argv[6], argv[7])
                   : 2;
    fprintf(stderr,
            "usage: wine_picture locate GRAB.png | compare GRAB.png X Y EXPECTED.png ACTUAL.png DIFF.png\n");
    return 2;
}
