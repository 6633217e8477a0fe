#include <gtest/gtest.h>

#include <set>

#include "abacus/abacus.h"
#include "abacus/value_readout.h"
#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/info_pages.h"
#include "lettering/page_texts.h"
#include "offscreen_surface.h"

namespace {

void Redraw(int width, int height)
{
    OffscreenSurface s = OpenOffscreen(width, height);
    ClearDrawingArea();
    RedrawAbacus();
    CloseOffscreen(s);
}

TEST(ValueReadout, FormatsTenCharactersWithThreeDecimals)
{
    BuildGlyphIndex();
    const struct {
        int32_t counts[9];
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "     0.000"},
        {{0, 0, 0, 1, 2, 3, 4, 5, 6}, "   123.456"},
        {{9, 9, 9, 9, 9, 9, 9, 9, 9}, "999999.999"},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, "100000.000"},
        {{0, 0, 0, 0, 0, 10, 0, 0, 0}, "    10.000"},  // ten units, the same as one ten
        {{0, 0, 0, 0, 0, 0, 5, 0, 0}, "     0.500"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 1}, "     0.001"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 10}, "     0.010"},
        {{10, 10, 10, 10, 10, 10, 10, 10, 10}, "1111111.110"},  // eleven characters, never cut
    };
    for (const auto& c : cases) {
        for (int wire = 1; wire <= 9; ++wire) AbacusState.leftCount[wire] = c.counts[wire - 1];
        Redraw(800, 600);
        EXPECT_EQ(std::string(valueText, valueTextLength), c.text);
    }
    ResetAbacus();
}

TEST(ValueReadout, SitsInTheRowAboveTheFrame)
{
    const struct {
        int width, height;
        TextFrame frame;
    } cases[] = {
        {800, 600, {{10, 73}, {270, 73}, {10, 49}}},
        {1024, 702, {{10, 81}, {345, 81}, {10, 51}}},
    };
    for (const auto& c : cases) {
        Redraw(c.width, c.height);
        TextFrame f = ValueReadoutFrame();
        EXPECT_EQ(f.origin.x, c.frame.origin.x);
        EXPECT_EQ(f.origin.y, c.frame.origin.y);
        EXPECT_EQ(f.baselineEnd.x, c.frame.baselineEnd.x);
        EXPECT_EQ(f.baselineEnd.y, c.frame.baselineEnd.y);
        EXPECT_EQ(f.top.x, c.frame.top.x);
        EXPECT_EQ(f.top.y, c.frame.top.y);
    }
}

TEST(InfoPages, LayoutIsExactDecimalArithmetic)
{
    const struct {
        int width, height;  // client size
        int32_t lines, divisor;
        PageLayout expected;  // xStart, xEnd, lineStep, letterHeight, first baseline
    } cases[] = {
        {800, 600, 20, AboutPageWidthDivisor, {40, 759, 24, 17, 84}},
        {800, 600, 12, InfoPageWidthDivisor, {40, 759, 40, 28, 100}},
        {1001, 675, 12, InfoPageWidthDivisor, {50, 950, 45, 32, 112}},  // 45 * 0.7 = 31.5 gives the even 32
        {301, 1001, 20, AboutPageWidthDivisor, {15, 285, 40, 10, 140}},  // the width limits the letters
        {800, 201, 20, AboutPageWidthDivisor, {40, 759, 8, 6, 28}},     // line 1 reaches into the bar
        {101, 81, 20, AboutPageWidthDivisor, {5, 95, 3, 2, 11}},         // letters below 3 pixels: dots
        {0, 0, 20, AboutPageWidthDivisor, {0, -1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ClientRect = RECT{0, 0, c.width, c.height};
        PageLayout p = PageLayoutFor(c.lines, c.divisor);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " L " + std::to_string(c.lines));
        EXPECT_EQ(p.xStart, c.expected.xStart);
        EXPECT_EQ(p.xEnd, c.expected.xEnd);
        EXPECT_EQ(p.lineStep, c.expected.lineStep);
        EXPECT_EQ(p.letterHeight, c.expected.letterHeight);
        EXPECT_EQ(p.firstBaseY, c.expected.firstBaseY);
    }
}

// Every character the program draws has a glyph; the blank is the one without points.
TEST(InfoPages, EveryDrawnCharacterHasAGlyph)
{
    BuildGlyphIndex();
    std::set<unsigned char> drawn = {' ', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (const PageLine& line : AboutPageText) drawn.insert(line.bytes, line.bytes + line.length);
    for (const PageLine& line : InfoPageText) drawn.insert(line.bytes, line.bytes + line.length);
    drawn.erase(' ');
    for (unsigned char c : drawn) EXPECT_GT(GlyphIndex.pointCount[c], 0) << "code " << int(c);
}

TEST(InfoPages, TheAboutPageKeepsItsJustification)
{
    std::string line1(AboutPageText[0].bytes, AboutPageText[0].length);
    std::string line8(AboutPageText[7].bytes, AboutPageText[7].length);
    EXPECT_EQ(line1.substr(0, 5), "     ");
    EXPECT_EQ(line8.substr(line8.size() - 18), std::string(18, ' '));
    // Line 18 is spelled right, and keeps its length with one more blank after the word.
    constexpr auto mended = EncodeText(Cp866, "вычисления   в");
    EXPECT_EQ(std::string(AboutPageText[17].bytes, mended.length), std::string(mended.bytes, mended.length));
}

}  // namespace
