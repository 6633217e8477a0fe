// Draws every caption button case with Windows' DrawFrameControl, in the
// classic colours that our layer draws in, and writes each as a dump (width
// and height as 32-bit integers, then the pixels) into DIR.
//
//   caption_probe DIR [FONT]
//
// Wine draws the glyphs from its Marlett font; where its fonts directory is
// not where it looks (Debian's Wine), FONT names the file, which this run
// alone then uses.
#include <windows.h>

#include <cstdio>

#include "caption_cases.h"
#include "theme/classic_colours.h"

namespace {

const UINT GlyphFlags[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE};
const UINT StateFlags[] = {0, DFCS_PUSHED, DFCS_INACTIVE};

// The system colours a button's edges, face and glyph are drawn in.
const int ButtonColours[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW,
                             COLOR_3DLIGHT};
const int ColourCount = sizeof ButtonColours / sizeof ButtonColours[0];

bool WriteDump(const char* path, const std::vector<uint32_t>& pixels, int width, int height)
{
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    int32_t size[2] = {width, height};
    bool ok = fwrite(size, sizeof size, 1, f) == 1 && fwrite(pixels.data(), 4, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: caption_probe DIR [FONT]\n");
        return 2;
    }
    if (argc == 3 && !AddFontResourceExA(argv[2], FR_PRIVATE, 0)) {
        fprintf(stderr, "caption_probe: cannot load %s\n", argv[2]);
        return 1;
    }
    // The classic caption glyphs are drawn unsmoothed. This turns smoothing
    // off on Windows; Wine decides when it starts (see caption_test.sh).
    BOOL smoothing = FALSE;
    SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &smoothing, 0);
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, FALSE, NULL, 0);
    // The prefix's scheme is Wine's own; the session's colours are set back
    // afterwards for the programs that share the wine server.
    COLORREF classic[ColourCount], saved[ColourCount];
    for (int i = 0; i < ColourCount; ++i) {
        saved[i] = GetSysColor(ButtonColours[i]);
        classic[i] = SysColour(ButtonColours[i]);
    }
    if (!SetSysColors(ColourCount, ButtonColours, classic)) {
        fprintf(stderr, "caption_probe: SetSysColors failed\n");
        return 1;
    }
    int failed = 0;
    for (const CaptionCase& k : CaptionCases()) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        auto draw = [&k](HDC dc, RECT box) {
            DrawFrameControl(dc, &box, DFC_CAPTION, GlyphFlags[k.glyph] | StateFlags[k.state]);
        };
        std::string path = std::string(argv[1]) + "/" + CaptionCaseFile(k);
        if (!DrawCaptionCase(k, draw, pixels, width, height) || !WriteDump(path.c_str(), pixels, width, height)) {
            fprintf(stderr, "caption_probe: cannot draw or write %s\n", path.c_str());
            ++failed;
        }
    }
    SetSysColors(ColourCount, ButtonColours, saved);
    SystemParametersInfoA(SPI_SETFONTSMOOTHING, smoothing, NULL, 0);
    return failed ? 1 : 0;
}
