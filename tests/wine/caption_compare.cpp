// Draws every caption button case with our DrawCaptionButton and compares it,
// pixel for pixel, with the dump that caption_probe wrote of Windows' drawing
// under Wine. Prints one line a case; a differing case leaves its expected,
// actual and diff pictures, enlarged, in OUT.
//
//   caption_compare WINE_DIR OUT
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "caption_cases.h"
#include "png_file.h"
#include "theme/caption_buttons.h"

namespace {

const CaptionGlyph Glyphs[] = {CaptionGlyph::Close, CaptionGlyph::Minimize, CaptionGlyph::Maximize,
                               CaptionGlyph::Restore};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool ReadDump(const std::string& path, Picture& p)
{
    std::ifstream in(path, std::ios::binary);
    int32_t size[2];
    if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0) return false;
    p.width = size[0];
    p.height = size[1];
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(p.pixels.data()), p.pixels.size() * 4));
}

// Enlarged so that single pixels can be seen.
bool WriteEnlarged(const std::string& path, const Picture& p)
{
    int scale = std::max(1, 320 / std::max(p.width, p.height));
    int w = p.width * scale, h = p.height * scale;
    std::vector<uint32_t> big(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) big[static_cast<size_t>(y) * w + x] = p.pixels[(y / scale) * p.width + x / scale];
    return WritePng(path, big.data(), w, h, w);
}

// Differing pixels in magenta on a dimmed copy of the expected picture.
long Differing(const Picture& expected, const Picture& actual, Picture& diff)
{
    diff = expected;
    long differing = 0;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        bool differs = expected.pixels[i] != actual.pixels[i];
        differing += differs;
        diff.pixels[i] = differs ? 0xFF00FFu : (expected.pixels[i] >> 2) & 0x3F3F3Fu;
    }
    return differing;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: caption_compare WINE_DIR OUT\n");
        return 2;
    }
    std::string wineDir = argv[1], out = argv[2];
    int failed = 0;
    for (const CaptionCase& k : CaptionCases()) {
        const char *glyph = CaptionGlyphNames[k.glyph], *state = CaptionStateNames[k.state];
        std::string file = CaptionCaseFile(k);
        Picture expected, actual, diff;
        auto draw = [&k](HDC dc, RECT box) {
            DrawCaptionButton(dc, box, Glyphs[k.glyph], k.state == CasePushed, k.state == CaseDisabled);
        };
        if (!ReadDump(wineDir + "/" + file, expected) ||
            !DrawCaptionCase(k, draw, actual.pixels, actual.width, actual.height) ||
            actual.width != expected.width || actual.height != expected.height) {
            printf("caption: %s %s %dx%d cannot be compared (no dump %s/%s of that size)\n", glyph, state, k.width,
                   k.height, wineDir.c_str(), file.c_str());
            ++failed;
            continue;
        }
        long differing = Differing(expected, actual, diff);
        printf("caption: %s %s %dx%d differing pixels %ld\n", glyph, state, k.width, k.height, differing);
        if (differing == 0) continue;
        ++failed;
        std::string base = out + "/" + file.substr(0, file.size() - 4);
        WriteEnlarged(base + "_expected.png", expected);
        WriteEnlarged(base + "_actual.png", actual);
        WriteEnlarged(base + "_diff.png", diff);
        printf("  pictures: %s_{expected,actual,diff}.png\n", base.c_str());
    }
    if (failed)
        printf("caption: %d of %zu cases differ from Windows' drawing under Wine\n", failed, CaptionCases().size());
    return failed ? 1 : 0;
}
