// The caption buttons that Windows' DrawFrameControl draws and ours must
// match: every glyph in every state, at the size of our caption and at two
// others, so that the drawing follows a rule rather than one size. Shared by
// the probe built for Windows and the comparison built on our layer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dib_section.h"

// In this order on both sides; each maps them to its own names.
enum CaptionCaseGlyph { CaseClose, CaseMinimize, CaseMaximize, CaseRestore };
enum CaptionCaseState { CasePlain, CasePushed, CaseDisabled };
const char* const CaptionGlyphNames[] = {"close", "minimize", "maximize", "restore"};
const char* const CaptionStateNames[] = {"plain", "pushed", "disabled"};

struct CaptionCase {
    CaptionCaseGlyph glyph;
    CaptionCaseState state;
    int width, height;
};

inline std::vector<CaptionCase> CaptionCases()
{
    const SIZE sizes[] = {
        {34, 18},  // our caption's buttons
        {16, 14},  // a tool window's
        {34, 36},  // a caption twice as tall
        {20, 17},  // odd: how the glyph's square is centred
    };
    std::vector<CaptionCase> cases;
    for (const SIZE& s : sizes)
        for (int g = CaseClose; g <= CaseRestore; ++g)
            for (int st = CasePlain; st <= CaseDisabled; ++st)
                cases.push_back(CaptionCase{static_cast<CaptionCaseGlyph>(g), static_cast<CaptionCaseState>(st),
                                            static_cast<int>(s.cx), static_cast<int>(s.cy)});
    return cases;
}

inline std::string CaptionCaseFile(const CaptionCase& k)
{
    return std::string(CaptionGlyphNames[k.glyph]) + "-" + CaptionStateNames[k.state] + "-" +
           std::to_string(k.width) + "x" + std::to_string(k.height) + ".raw";
}

// Every pixel the button leaves alone keeps this colour, which neither side paints.
const uint32_t CaptionBackground = 0x00406080;

// Draws one case into a fresh DIB section with `draw(dc, box)`, the box one
// pixel in from each edge so that painting outside it shows; `pixels` gets
// the DIB, rows top-down.
template <typename Draw>
bool DrawCaptionCase(const CaptionCase& k, Draw draw, std::vector<uint32_t>& pixels, int& width, int& height)
{
    width = k.width + 2;
    height = k.height + 2;
    HDC dc = CreateCompatibleDC(NULL);
    uint32_t* bits = NULL;
    HBITMAP bitmap = CreateTopDownDib(dc, width, height, &bits);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    for (int i = 0; i < width * height; ++i) bits[i] = CaptionBackground;
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT box = {1, 1, 1 + k.width, 1 + k.height};
    draw(dc, box);
    GdiFlush();
    pixels.assign(bits, bits + static_cast<size_t>(width) * height);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return true;
}
