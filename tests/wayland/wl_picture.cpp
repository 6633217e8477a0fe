// Compares an area of a compositor's screenshot (grim's PPM or weston's PNG)
// with our headless build's picture, each of its pixels shown as scale ×
// scale of the screen's.
//
//   wl_picture compare SHOT X Y EXPECTED.png ACTUAL.png DIFF.png [SCALE]
//       compares the area at X,Y; prints the number of differing pixels and
//       the area's size ("N WxH");
//       exits 0 if there are none, 1 if there are (then ACTUAL holds the area
//       and DIFF the differences in red on a dimmed copy of the expected
//       picture), 2 if it cannot read
//   wl_picture changed A.png B.png [X Y W H]
//       prints "X Y W H", the smallest rectangle that holds every pixel that
//       differs between the two (a window that opened over the other),
//       leaving out the area at X,Y (a window whose caption went inactive);
//       exits 1 if none differs
//   wl_picture crop IN X Y W H OUT.png
//   wl_picture find BIG.png SMALL.png
//       prints "X Y" where SMALL lies in BIG pixel for pixel; exits 1 if nowhere
//   wl_picture pixel SHOT X Y
//       prints the pixel's colour as RRGGBB
//   wl_picture blank IN X Y W H OUT.png
//       the area at X,Y of IN made of pixels that match any other: where an
//       expected picture (compare) or the small one (find) holds them, the
//       other picture may hold anything
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "png_file.h"

namespace {

struct RECT {
    int left, top, right, bottom;
};

struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

// Matches any pixel: what `blank` leaves.
const uint32_t AnyPixel = 0xFF00FF;

bool Matches(uint32_t expected, uint32_t actual) { return expected == AnyPixel || expected == actual; }

// Binary PPM of 8-bit samples, as grim writes it.
bool ReadPpm(const char* path, Picture& p)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    int maxval = 0;
    bool ok = fscanf(f, "P6 %d %d %d", &p.width, &p.height, &maxval) == 3 && maxval == 255 && fgetc(f) != EOF &&
              p.width > 0 && p.height > 0;
    std::vector<unsigned char> rgb(ok ? static_cast<size_t>(p.width) * p.height * 3 : 0);
    ok = ok && fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    fclose(f);
    if (!ok) return false;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

bool Read(const char* path, Picture& p)
{
    size_t n = strlen(path);
    bool ok = n > 4 && strcmp(path + n - 4, ".ppm") == 0 ? ReadPpm(path, p) : ReadPng(path, p.pixels, p.width, p.height);
    if (!ok) fprintf(stderr, "wl_picture: cannot read %s\n", path);
    return ok;
}

int Changed(const Picture& a, const Picture& b, RECT skip)
{
    if (a.width != b.width || a.height != b.height) return 2;
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t i = static_cast<size_t>(y) * a.width + x;
            if (a.pixels[i] == b.pixels[i]) continue;
            if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return 1;
    printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    return 0;
}

int Crop(const Picture& in, int x0, int y0, int width, int height, const char* out)
{
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || x0 + width > in.width || y0 + height > in.height) return 2;
    return WritePng(out, &in.pixels[static_cast<size_t>(y0) * in.width + x0], width, height, in.width) ? 0 : 2;
}

int Find(const Picture& big, const Picture& small)
{
    for (int y = 0; y + small.height <= big.height; ++y)
        for (int x = 0; x + small.width <= big.width; ++x) {
            bool same = true;
            for (int sy = 0; same && sy < small.height; ++sy)
                same = std::equal(&small.pixels[static_cast<size_t>(sy) * small.width],
                                  &small.pixels[static_cast<size_t>(sy) * small.width] + small.width,
                                  &big.pixels[static_cast<size_t>(y + sy) * big.width + x], Matches);
            if (!same) continue;
            printf("%d %d\n", x, y);
            return 0;
        }
    return 1;
}

int Blank(Picture p, int x0, int y0, int width, int height, const char* out)
{
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || x0 + width > p.width || y0 + height > p.height) return 2;
    for (int y = y0; y < y0 + height; ++y)
        std::fill_n(&p.pixels[static_cast<size_t>(y) * p.width + x0], width, AnyPixel);
    return WritePng(out, p.pixels.data(), p.width, p.height, p.width) ? 0 : 2;
}

int Pixel(const Picture& p, int x, int y)
{
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 2;
    printf("%06X\n", p.pixels[static_cast<size_t>(y) * p.width + x] & 0xFFFFFFu);
    return 0;
}

int Compare(int argc, char** argv)
{
    Picture shot, want;
    if (!Read(argv[0], shot) || !Read(argv[3], want)) return 2;
    int x0 = atoi(argv[1]), y0 = atoi(argv[2]), scale = argc > 6 ? atoi(argv[6]) : 1;
    if (scale < 1) return 2;
    int width = want.width * scale, height = want.height * scale;
    Picture got, diff;
    got.width = diff.width = width;
    got.height = diff.height = height;
    got.pixels.assign(static_cast<size_t>(width) * height, 0);
    diff.pixels.assign(got.pixels.size(), 0);
    size_t differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t w = want.pixels[static_cast<size_t>(y / scale) * want.width + x / scale];
            int sx = x0 + x, sy = y0 + y;
            // What lies off the screen differs from anything.
            bool on = sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height;
            uint32_t g = on ? shot.pixels[static_cast<size_t>(sy) * shot.width + sx] : ~0u;
            size_t i = static_cast<size_t>(y) * width + x;
            got.pixels[i] = on ? g : 0;
            bool differs = !Matches(w, g);
            diff.pixels[i] = differs ? 0xFF0000u : (w >> 2) & 0x3F3F3Fu;
            differing += differs;
        }
    printf("%zu %dx%d\n", differing, width, height);
    if (differing == 0) return 0;
    WritePng(argv[4], got.pixels.data(), width, height, width);
    WritePng(argv[5], diff.pixels.data(), width, height, width);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    Picture a, b;
    if (mode == "compare" && argc >= 8) return Compare(argc - 2, argv + 2);
    if (mode == "changed" && (argc == 4 || argc == 8)) {
        RECT skip = {};
        if (argc == 8) skip = {atoi(argv[4]), atoi(argv[5]), atoi(argv[4]) + atoi(argv[6]), atoi(argv[5]) + atoi(argv[7])};
        return Read(argv[2], a) && Read(argv[3], b) ? Changed(a, b, skip) : 2;
    }
    if (mode == "crop" && argc == 8)
        return Read(argv[2], a) ? Crop(a, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), argv[7]) : 2;
    if (mode == "find" && argc == 4) return Read(argv[2], a) && Read(argv[3], b) ? Find(a, b) : 2;
    if (mode == "pixel" && argc == 5) return Read(argv[2], a) ? Pixel(a, atoi(argv[3]), atoi(argv[4])) : 2;
    if (mode == "blank" && argc == 8)
        return Read(argv[2], a) ? Blank(a, atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), argv[7]) : 2;
    fprintf(stderr,
            "usage: wl_picture compare SHOT X Y EXPECTED.png ACTUAL.png DIFF.png [SCALE]\n"
            "       wl_picture changed A.png B.png [X Y W H]\n"
            "       wl_picture crop IN X Y W H OUT.png\n"
            "       wl_picture find BIG.png SMALL.png\n"
            "       wl_picture pixel SHOT X Y\n"
            "       wl_picture blank IN X Y W H OUT.png\n");
    return 2;
}
