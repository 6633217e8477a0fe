#include <gtest/gtest.h>

#include "lettering/glyph_table.h"
#include "lettering/stroke_text.h"
#include "offscreen_surface.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct GlyphPoint {
    int x;
    int y;
    bool penUp;
};

GlyphPoint M(int x, int y) { return {x, y, true}; }
GlyphPoint L(int x, int y) { return {x, y, false}; }

std::string Describe(const std::vector<GlyphPoint>& points)
{
    std::string text;
    for (const GlyphPoint& point : points) {
        text += (point.penUp ? " M(" : " L(") + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    }
    return text;
}

struct GlyphRecord {
    int code;
    std::vector<GlyphPoint> points;
};

struct TableScan {
    std::vector<GlyphRecord> records;
    size_t pointsBeforeFirstHeader = 0;
    size_t terminatorOffset = 0;  // byte offset of the pair whose first byte is 255; 0 if none
    bool terminatorSecondIs255 = false;
};

// Walks the table the way the index builder does: a pair with first byte 255 ends it.
TableScan ScanTable()
{
    TableScan scan;
    for (size_t i = 0; i + 1 < GlyphTableSize; i += 2) {
        uint8_t first = GlyphTable[i];
        uint8_t second = GlyphTable[i + 1];
        if (first == GLYPH_HEADER) {
            scan.terminatorOffset = i;
            scan.terminatorSecondIs255 = second == GLYPH_HEADER;
            break;
        }
        if (second == GLYPH_HEADER) {
            scan.records.push_back({first, {}});
        } else if (scan.records.empty()) {
            scan.pointsBeforeFirstHeader++;
        } else {
            scan.records.back().points.push_back({GlyphPointX(first), GlyphPointY(second), GlyphPointIsPenUp(first)});
        }
    }
    return scan;
}

std::map<int, std::vector<GlyphPoint>> GlyphsByCode()
{
    std::map<int, std::vector<GlyphPoint>> glyphs;
    for (const GlyphRecord& record : ScanTable().records) glyphs[record.code] = record.points;
    return glyphs;
}

std::set<int> CodeRange(int first, int last)
{
    std::set<int> codes;
    for (int code = first; code <= last; ++code) codes.insert(code);
    return codes;
}

std::set<int> Union(std::initializer_list<std::set<int>> parts)
{
    std::set<int> all;
    for (const std::set<int>& part : parts) all.insert(part.begin(), part.end());
    return all;
}

std::set<int> CyrillicCodes()
{
    return Union({CodeRange(128, 175), CodeRange(224, 241)});
}

std::set<int> CoverageCodes()
{
    return Union({{32, 33, 34, 39, 92, 96, 124}, CodeRange(35, 38), CodeRange(40, 47), CodeRange(58, 64),
                  {91, 93, 94, 95}, CodeRange(48, 57), CodeRange(65, 90), CodeRange(97, 122), CyrillicCodes()});
}

TEST(GlyphTable, IsASequenceOfRecordsEndedByOneTerminator)
{
    ASSERT_EQ(GlyphTableSize % 2, 0u);
    ASSERT_GE(GlyphTableSize, 6u);
    // The first record is "-": a header, a pen-up point (10, 40) and a stroke to (50, 40).
    const uint8_t dash[] = {45, 255, 246, 40, 50, 40};
    EXPECT_TRUE(std::equal(std::begin(dash), std::end(dash), GlyphTable));

    TableScan scan = ScanTable();
    EXPECT_EQ(scan.pointsBeforeFirstHeader, 0u);
    EXPECT_EQ(scan.terminatorOffset, GlyphTableSize - 2) << "the first pair starting with 255 must be the last pair";
    EXPECT_TRUE(scan.terminatorSecondIs255);

    size_t pointCount = 0;
    for (const GlyphRecord& record : scan.records) pointCount += record.points.size();
    EXPECT_EQ(scan.records.size() + pointCount + 1, GlyphTableSize / 2);
}

TEST(GlyphTable, HasOneRecordForEachCoveredCode)
{
    std::map<int, int> recordsPerCode;
    for (const GlyphRecord& record : ScanTable().records) recordsPerCode[record.code]++;

    std::set<int> expected = CoverageCodes();
    ASSERT_EQ(expected.size(), 158u);
    std::set<int> found;
    for (const auto& [code, count] : recordsPerCode) {
        found.insert(code);
        EXPECT_EQ(count, 1) << "code " << code;
    }
    EXPECT_EQ(found, expected);
}

TEST(GlyphTable, GlyphsStartPenUpAndKeepToTheIndexLimits)
{
    size_t total = 0;
    for (const GlyphRecord& record : ScanTable().records) {
        total += record.points.size();
        EXPECT_LE(record.points.size(), 255u) << "code " << record.code;
        if (record.code == ' ') {
            EXPECT_TRUE(record.points.empty());
            continue;
        }
        ASSERT_FALSE(record.points.empty()) << "code " << record.code << " would draw nothing";
        EXPECT_TRUE(record.points.front().penUp) << "code " << record.code;
        // A glyph that only moves the pen draws nothing.
        EXPECT_TRUE(std::any_of(record.points.begin(), record.points.end(),
                                [](const GlyphPoint& point) { return !point.penUp; }))
            << "code " << record.code;
    }
    EXPECT_LE(total, 4001u);
}

// The allowed box of a glyph, and the height it must actually reach at the top and bottom: capitals and
// digits stand on the baseline and reach 70, small letters reach the x-height or their ascender or descender.
struct Metrics {
    int xMin, xMax, yMin, yMax;
    bool exactHeight;
};

Metrics ExpectedMetrics(int code)
{
    const std::string latinAscenders = "bdfhklt";
    const std::string latinDescenders = "gjpqy";
    if (code >= '0' && code <= '9') return {10, 50, 0, 70, true};
    if (code >= 'A' && code <= 'Z') {
        if (code == 'O') return {5, 55, 0, 70, true};
        if (code == 'Q') return {5, 55, -10, 70, true};
        return {10, 50, 0, 70, true};
    }
    if (code >= 'a' && code <= 'z') {
        bool ascends = latinAscenders.find(static_cast<char>(code)) != std::string::npos || code == 'i' || code == 'j';
        bool descends = latinDescenders.find(static_cast<char>(code)) != std::string::npos;
        return {10, 50, descends ? -20 : 0, ascends ? 70 : 50, true};
    }
    switch (code) {
    case 132: return {10, 50, -10, 70, true};   // Д
    case 137: return {10, 50, 0, 80, true};     // Й
    case 142: return {5, 55, 0, 70, true};      // О
    case 150: return {10, 50, -10, 70, true};   // Ц
    case 153: return {10, 55, -10, 70, true};   // Щ
    case 161:                                   // б
    case 162:                                   // в
    case 164: return {10, 50, 0, 70, true};     // д
    case 169: return {10, 50, 0, 60, true};     // й
    case 224:                                   // р
    case 227: return {10, 50, -20, 50, true};   // у
    case 230: return {10, 50, -10, 50, true};   // ц
    case 232: return {10, 60, 0, 50, true};     // ш
    case 233: return {10, 60, -10, 50, true};   // щ
    case 234: return {3, 50, 0, 50, true};      // ъ
    case ',':
    case ';': return {10, 50, -10, 70, false};
    case '$': return {10, 50, -5, 75, true};
    }
    if (code >= 128 && code <= 159) return {10, 50, 0, 70, true};
    if (code == 240) return ExpectedMetrics(133);  // Ё as Е
    if (code == 241) return ExpectedMetrics(165);  // ё as е
    if (CyrillicCodes().count(code)) return {10, 50, 0, 50, true};
    return {10, 50, 0, 70, false};
}

TEST(GlyphTable, PointsKeepToTheFontMetrics)
{
    for (const GlyphRecord& record : ScanTable().records) {
        if (record.points.empty()) continue;
        Metrics expected = ExpectedMetrics(record.code);
        int yMin = record.points.front().y;
        int yMax = yMin;
        for (const GlyphPoint& point : record.points) {
            EXPECT_GE(point.x, expected.xMin) << "code " << record.code;
            EXPECT_LE(point.x, expected.xMax) << "code " << record.code;
            yMin = std::min(yMin, point.y);
            yMax = std::max(yMax, point.y);
        }
        EXPECT_GE(yMin, expected.yMin) << "code " << record.code;
        EXPECT_LE(yMax, expected.yMax) << "code " << record.code;
        if (expected.exactHeight) {
            EXPECT_EQ(yMin, expected.yMin) << "code " << record.code;
            EXPECT_EQ(yMax, expected.yMax) << "code " << record.code;
        }
    }
}

TEST(GlyphTable, MarksAboveTheLettersSitWhereTheMetricsPutThem)
{
    std::map<int, std::vector<GlyphPoint>> glyphs = GlyphsByCode();
    const struct {
        int code;
        int body;  // top of the letter without its mark
        int markMin, markMax;
    } cases[] = {
        {'i', 50, 65, 70},
        {'j', 50, 65, 70},
        {137, 70, 75, 80},  // Й
        {169, 50, 55, 60},  // й
    };
    for (const auto& c : cases) {
        int markPoints = 0;
        for (const GlyphPoint& point : glyphs[c.code]) {
            if (point.y <= c.body) continue;
            markPoints++;
            EXPECT_GE(point.y, c.markMin) << "code " << c.code;
            EXPECT_LE(point.y, c.markMax) << "code " << c.code;
        }
        EXPECT_GE(markPoints, 2) << "code " << c.code;
    }

    // The stroke of $ runs from (30, -5) to (30, 75).
    const std::vector<GlyphPoint>& dollar = glyphs['$'];
    bool hasStroke = false;
    for (size_t i = 1; i < dollar.size(); ++i) {
        if (dollar[i].penUp) continue;
        GlyphPoint from = dollar[i - 1];
        GlyphPoint to = dollar[i];
        hasStroke = hasStroke || (from.x == 30 && to.x == 30 && std::min(from.y, to.y) == -5 &&
                                  std::max(from.y, to.y) == 75);
    }
    EXPECT_TRUE(hasStroke) << Describe(dollar);
}

TEST(GlyphTable, GivenGlyphsAreExact)
{
    const struct {
        int code;
        std::vector<GlyphPoint> points;
    } cases[] = {
        {' ', {}},
        {',', {M(40, 0), L(30, 0), L(30, 10), L(40, 10), L(40, 0), L(30, -10)}},
        {'-', {M(10, 40), L(50, 40)}},
        {'.', {M(30, 0), L(30, 10), L(40, 10), L(40, 0), L(30, 0)}},
        {'0', {M(10, 10), L(10, 60), L(20, 70), L(40, 70), L(50, 60), L(50, 10), L(40, 0), L(20, 0), L(10, 10)}},
        {'1', {M(25, 40), L(40, 70), M(40, 70), L(40, 0)}},
        {'2', {M(10, 50), L(20, 70), L(40, 70), L(50, 60), L(50, 40), L(10, 0), L(50, 0)}},
        {'3', {M(20, 70), L(50, 70), L(30, 50), L(40, 50), L(50, 40), L(50, 10), L(40, 0), L(20, 0), L(10, 10)}},
        {'4', {M(40, 70), L(10, 30), L(50, 30), M(40, 50), L(40, 0)}},
        {'5', {M(50, 70), L(20, 70), L(20, 50), L(40, 50), L(50, 40), L(50, 10), L(40, 0), L(20, 0), L(10, 10)}},
        {'6', {M(40, 70), L(20, 70), L(10, 60), L(10, 10), L(20, 0), L(40, 0), L(50, 10), L(50, 30), L(40, 40),
               L(10, 40)}},
        {'7', {M(10, 60), L(10, 70), L(50, 70), L(50, 50), L(30, 0)}},
        {'8', {M(10, 10), L(10, 30), L(20, 40), L(40, 40), L(50, 50), L(50, 60), L(40, 70), L(20, 70), L(10, 60),
               L(10, 50), L(20, 40), M(40, 40), L(50, 30), L(50, 10), L(40, 0), L(20, 0), L(10, 10)}},
        {'9', {M(50, 30), L(20, 30), L(10, 40), L(10, 60), L(20, 70), L(40, 70), L(50, 60), L(50, 10), L(40, 0),
               L(20, 0)}},
        {132, {M(10, -10), L(10, 0), L(50, 0), L(50, -10), M(45, 0), L(45, 70), L(25, 70), L(15, 0)}},    // Д
        {227, {M(10, 50), L(10, 10), L(20, 0), L(40, 0), M(40, 50), L(40, -10), L(30, -20), L(20, -20)}},  // у
    };
    std::map<int, std::vector<GlyphPoint>> glyphs = GlyphsByCode();
    for (const auto& c : cases) {
        ASSERT_TRUE(glyphs.count(c.code)) << "code " << c.code;
        EXPECT_EQ(Describe(glyphs[c.code]), Describe(c.points)) << "code " << c.code;
    }
    // The digits are stored in the same bytes as the spelled-out encoding: "1" is 49 255, 231 40, 40 70, 216 70, 40 0.
    const uint8_t one[] = {49, 255, 231, 40, 40, 70, 216, 70, 40, 0};
    EXPECT_TRUE(std::search(GlyphTable, GlyphTable + GlyphTableSize, std::begin(one), std::end(one)) !=
                GlyphTable + GlyphTableSize);
}

// Ё and ё are written as Е and е, without the dots. The table keeps one
// shape for both, so comparing their records only restates it; what must
// hold is that the letters the reader sees come out alike, through the
// glyph index and the drawing, and that they draw something at all.
TEST(GlyphTable, YoIsDrawnExactlyLikeIe)
{
    const auto drawn = [](char code) {
        OffscreenSurface s = OpenOffscreen(40, 48);
        SelectObject(s.dc, GetStockObject(WHITE_PEN));
        DrawStrokeText(&code, 1, TextFrame{{4, 40}, {34, 40}, {4, 10}});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) pixels.push_back(PixelAt(s, x, y));
        CloseOffscreen(s);
        return pixels;
    };
    const struct {
        int yo, ie;
    } pairs[] = {{240, 133}, {241, 165}};  // Ё Е, ё е
    const std::vector<uint32_t> blank = drawn(' ');
    for (const auto& p : pairs) {
        const std::vector<uint32_t> ie = drawn(static_cast<char>(p.ie));
        EXPECT_NE(ie, blank) << "code " << p.ie << " draws nothing";
        EXPECT_EQ(drawn(static_cast<char>(p.yo)), ie) << "code " << p.yo;
    }
}

// Letters of one alphabet must not share a shape, or a word cannot be read; Ё/ё share Е/е on purpose.
TEST(GlyphTable, LettersOfOneAlphabetAreDistinct)
{
    std::map<int, std::vector<GlyphPoint>> glyphs = GlyphsByCode();
    std::set<int> latinAndDigits = Union({CodeRange('0', '9'), CodeRange('A', 'Z'), CodeRange('a', 'z')});
    std::set<int> cyrillic = CyrillicCodes();
    cyrillic.erase(240);
    cyrillic.erase(241);
    for (const std::set<int>& alphabet : {latinAndDigits, cyrillic}) {
        std::map<std::string, int> codeOfShape;
        for (int code : alphabet) {
            std::string shape = Describe(glyphs[code]);
            auto [it, inserted] = codeOfShape.emplace(shape, code);
            EXPECT_TRUE(inserted) << "codes " << it->second << " and " << code << " look the same";
        }
    }
}

}  // namespace
