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
#include "picture_dump.h"
#include "png_file.h"
#include "theme/caption_buttons.h"

namespace {

const CaptionGlyph Glyphs[] = {CaptionGlyph::Close, CaptionGlyph::Minimize, CaptionGlyph::Maximize,
                               CaptionGlyph::Restore};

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
        if (!ReadPictureDump(wineDir + "/" + file, expected) ||
            !DrawCaptionCase(k, draw, actual.pixels, actual.width, actual.height) ||
            actual.width != expected.width || actual.height != expected.height) {
            printf("caption: %s %s %dx%d cannot be compared (no dump %s/%s of that size)\n", glyph, state, k.width,
                   k.height, wineDir.c_str(), file.c_str());
            ++failed;
            continue;
        }
        long differing = DiffPictures(expected, actual, diff);
        printf("caption: %s %s %dx%d differing pixels %ld\n", glyph, state, k.width, k.height, differing);
        if (differing == 0) continue;
        ++failed;
        std::string base = out + "/" + file.substr(0, file.size() - 4);
        WriteEnlargedPng(base + "_expected.png", expected);
        WriteEnlargedPng(base + "_actual.png", actual);
        WriteEnlargedPng(base + "_diff.png", diff);
        printf("  pictures: %s_{expected,actual,diff}.png\n", base.c_str());
    }
    if (failed)
        printf("caption: %d of %zu cases differ from Windows' drawing under Wine\n", failed, CaptionCases().size());
    return failed ? 1 : 0;
}
