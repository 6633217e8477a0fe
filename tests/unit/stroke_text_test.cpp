#include <gtest/gtest.h>

#include <climits>

#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/glyph_table.h"
#include "lettering/stroke_text.h"
#include "offscreen_surface.h"
#include "trace_recorder.h"

namespace {

struct StrokeTextTest : testing::Test {
    OffscreenSurface surface;
    void SetUp() override
    {
        BuildGlyphIndex();
        surface = OpenOffscreen(64, 64);
    }
    void TearDown() override
    {
        StopRecording();
        CloseOffscreen(surface);
        BuildGlyphIndex();
    }
    std::vector<std::string> Draw(const std::string& text, TextFrame frame)
    {
        StartRecording();
        DrawStrokeText(text.data(), text.size(), frame);
        StopRecording();
        return Describe(CallsNamed({"MoveToEx", "LineTo"}));
    }
    // Character origins, drawn as dots: a zero up vector forces dot mode.
    std::vector<int> Origins(int characters, int baseline)
    {
        std::vector<int> xs;
        StartRecording();
        DrawStrokeText(std::string(characters, '8').data(), characters, TextFrame{{0, 0}, {baseline, 0}, {0, 0}});
        StopRecording();
        for (const RecordedCall& c : CallsNamed({"MoveToEx"})) xs.push_back(static_cast<int>(c.args[0]));
        return xs;
    }
};

TEST_F(StrokeTextTest, TheOneGlyphMapsThroughTheFrame)
{
    EXPECT_EQ(Draw("1", TextFrame{{100, 200}, {114, 200}, {100, 170}}),
              (std::vector<std::string>{"MoveToEx(105,183)", "LineTo(108,170)", "LineTo(108,171)", "MoveToEx(108,170)",
                                        "MoveToEx(108,170)", "LineTo(108,200)", "LineTo(108,201)", "MoveToEx(108,200)"}));
}

TEST_F(StrokeTextTest, AQuarterTurnReadsUpward)
{
    std::vector<std::string> calls = Draw("1", TextFrame{{100, 200}, {100, 186}, {70, 200}});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "MoveToEx(83,195)");
}

TEST_F(StrokeTextTest, ARightToLeftBaselineMirrorsTheGlyphs)
{
    std::vector<std::string> calls = Draw("1", TextFrame{{100, 200}, {86, 200}, {100, 170}});
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "MoveToEx(95,183)");  // 25 * -14 div 70 = -5
}

TEST_F(StrokeTextTest, CharactersArePlacedBySinglePrecisionAdvance)
{
    // 3.7 in single precision is 3.7000000477, so the sixth lands at 19, not 18.
    EXPECT_EQ(Origins(10, 37), (std::vector<int>{0, 4, 7, 11, 15, 19, 22, 26, 30, 33}));
    // 14.5 rounds to the even 14.
    EXPECT_EQ(Origins(2, 29), (std::vector<int>{0, 14}));
}

TEST_F(StrokeTextTest, SmallAdvancesOrUpVectorsDrawDots)
{
    const struct {
        TextFrame frame;
        bool dots;
    } cases[] = {
        {{{0, 50}, {4, 50}, {0, 20}}, true},    // advance 2 for two characters
        {{{0, 50}, {60, 50}, {0, 48}}, true},   // up vector (0, -2)
        {{{0, 50}, {6, 50}, {0, 20}}, false},   // advance exactly 3
        {{{0, 50}, {60, 50}, {0, 47}}, false},  // up vector exactly (0, -3)
        {{{0, 50}, {0, 56}, {-30, 50}}, false}, // advance (0, 3): vertical text
        {{{0, 50}, {-6, 50}, {0, 20}}, false},  // advance -3
        {{{0, 50}, {60, 50}, {2, 48}}, true},   // up (2, -2): both below 3
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls = Draw("11", c.frame);
        bool dots = calls.size() == 4 && calls[0].rfind("MoveToEx", 0) == 0 && calls[1].rfind("LineTo", 0) == 0 &&
                    calls[0].substr(8) == calls[1].substr(6);
        EXPECT_EQ(dots, c.dots) << c.frame.baselineEnd.x << "," << c.frame.baselineEnd.y << " up " << c.frame.top.x << ","
                                << c.frame.top.y;
    }
}

TEST_F(StrokeTextTest, NothingToDrawLeavesThePenAlone)
{
    EXPECT_TRUE(Draw("123", TextFrame{{5, 5}, {5, 5}, {5, 5}}).empty());  // all-zero frame
    EXPECT_TRUE(Draw("", TextFrame{{0, 50}, {60, 50}, {0, 20}}).empty());
    EXPECT_TRUE(Draw("     ", TextFrame{{0, 50}, {60, 50}, {0, 20}}).empty());  // blanks only advance
}

TEST_F(StrokeTextTest, ThePenStaysWhereTheTextEnded)
{
    MoveToEx(surface.dc, 1, 1, NULL);
    Draw("1", TextFrame{{100, 200}, {114, 200}, {100, 170}});
    POINT p;
    MoveToEx(surface.dc, 0, 0, &p);
    EXPECT_EQ(p.x, 108);
    EXPECT_EQ(p.y, 200);
}

TEST_F(StrokeTextTest, ByteEdgesOfTheEncoding)
{
    // x byte 128 is a pen-down point at 128; y byte 128 is +128; 129 is pen-up at 127.
    const uint8_t table[] = {'A', GLYPH_HEADER, 129, 236, 128, 128, GLYPH_HEADER, GLYPH_HEADER};
    BuildGlyphIndexFrom(table);
    EXPECT_EQ(Draw("A", TextFrame{{0, 0}, {70, 0}, {0, -70}}),
              (std::vector<std::string>{"MoveToEx(127,20)", "LineTo(128,-128)", "LineTo(128,-127)", "MoveToEx(128,-128)"}));
}

TEST_F(StrokeTextTest, HugeFramesDoNotOverflow)
{
    // Products far beyond 32 bits; the run under the sanitizers checks that nothing is undefined.
    std::vector<std::string> calls = Draw("8W", TextFrame{{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}});
    EXPECT_FALSE(calls.empty());
}

}  // namespace
