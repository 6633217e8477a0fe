#include <gtest/gtest.h>

#include "lettering/glyph_index.h"
#include "lettering/glyph_table.h"

namespace {

const uint8_t H = GLYPH_HEADER;

struct GlyphIndexTest : testing::Test {
    void TearDown() override { BuildGlyphIndex(); }
};

TEST_F(GlyphIndexTest, TheFirstRecordWithPointsWins)
{
    const uint8_t table[] = {
        'a', H, 246, 10, 50, 10,  // a: two points
        'b', H,                   // b: no points yet
        'a', H, 246, 20,          // a again: skipped with its point
        'b', H, 246, 30, 40, 30,  // b again: takes the code's place
        H,   H,
        'c', H, 246, 1,           // after the terminator: never read
    };
    BuildGlyphIndexFrom(table);
    EXPECT_EQ(GlyphIndex.pointCount['a'], 2);
    EXPECT_EQ(GlyphIndex.firstPoint['a'], 0);
    EXPECT_EQ(GlyphIndex.pointCount['b'], 2);
    EXPECT_EQ(GlyphIndex.firstPoint['b'], 2);
    EXPECT_EQ(GlyphIndex.pointX[2], 246);
    EXPECT_EQ(GlyphIndex.pointY[3], 30);
    EXPECT_EQ(GlyphIndex.pointCount['c'], 0);
    EXPECT_EQ(GlyphIndex.pointTotal, 4);
}

TEST_F(GlyphIndexTest, AnyFirstByte255EndsTheTable)
{
    const uint8_t table[] = {'a', H, 246, 10, H, 7, 50, 10, H, H};
    BuildGlyphIndexFrom(table);
    EXPECT_EQ(GlyphIndex.pointCount['a'], 1);
    EXPECT_EQ(GlyphIndex.pointTotal, 1);
}

TEST_F(GlyphIndexTest, TheProgramsTable)
{
    BuildGlyphIndex();
    EXPECT_EQ(GlyphIndex.pointCount[' '], 0);  // a record without points
    for (int code : {0, 123, 125, 126, 127, 200, 255}) EXPECT_EQ(GlyphIndex.pointCount[code], 0) << code;
    // The point list is the table without headers and terminator, in order.
    int headers = 0;
    for (size_t i = 0; GlyphTable[i] != H; i += 2) headers += GlyphTable[i + 1] == H;
    EXPECT_EQ(GlyphIndex.pointTotal, static_cast<int32_t>((GlyphTableSize - 2) / 2 - headers));
    // The last record's points take the last positions.
    size_t last = 0;
    for (size_t i = 0; GlyphTable[i] != H; i += 2)
        if (GlyphTable[i + 1] == H) last = i;
    uint8_t code = GlyphTable[last];
    EXPECT_EQ(GlyphIndex.firstPoint[code] + GlyphIndex.pointCount[code], GlyphIndex.pointTotal);
}

// Points beyond the index's room are dropped rather than written past it.
TEST_F(GlyphIndexTest, OversizedTablesStayInsideTheIndex)
{
    std::vector<uint8_t> table;
    for (int code = 0; code < 40; ++code) {
        table.push_back(static_cast<uint8_t>(code));
        table.push_back(H);
        for (int k = 0; k < 300; ++k) {
            table.push_back(246);
            table.push_back(10);
        }
    }
    table.push_back(H);
    table.push_back(H);
    BuildGlyphIndexFrom(table.data());
    EXPECT_EQ(GlyphIndex.pointCount[0], 255);
    EXPECT_EQ(GlyphIndex.pointTotal, GlyphPointCapacity);
}

}  // namespace
