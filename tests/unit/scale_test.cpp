// The display scale's rule and the enlargement that shows logical pixels.
#include <gtest/gtest.h>

#include <vector>

#include "backend/scale.h"

namespace {

TEST(DisplayScale, TheDesktopSettingChoosesAWholeFactor)
{
    const struct {
        const char *busolka, *gdk;
        double dpi;
        int expected;
    } cases[] = {
        {nullptr, nullptr, 0, 1},       // nothing set
        {nullptr, nullptr, 96, 1},
        {nullptr, nullptr, 192, 2},     // Xft.dpi 192
        {nullptr, nullptr, 143, 1},     // 1.49 rounds down
        {nullptr, nullptr, 144, 2},     // 1.5 rounds up
        {nullptr, nullptr, 288, 3},
        {nullptr, "2", 96, 2},          // GDK_SCALE before Xft.dpi
        {"3", "2", 96, 3},              // BUSOLKA_SCALE before all
        {"1", nullptr, 192, 1},         // also to turn scaling off
        {"0", "x", 192, 2},             // not a factor: ignored
        {"2.5", nullptr, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopScale(c.busolka, c.gdk, c.dpi), c.expected)
            << (c.busolka ? c.busolka : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.dpi;
}

TEST(DisplayScale, EnlargingMakesBlocksOfTheAreaOnly)
{
    // 3x2 logical pixels, the right two columns of both rows enlarged 2x.
    const uint32_t from[] = {1, 2, 3, 4, 5, 6};
    std::vector<uint32_t> to(6 * 4, 0);
    EnlargeArea(from, 3, RECT{1, 0, 3, 2}, 2, to.data(), 6);
    const std::vector<uint32_t> expected = {
        0, 0, 2, 2, 3, 3,
        0, 0, 2, 2, 3, 3,
        0, 0, 5, 5, 6, 6,
        0, 0, 5, 5, 6, 6,
    };
    EXPECT_EQ(to, expected);
}

TEST(DisplayScale, EnlargingLandsTheAreaAtAPointWithBitsSet)
{
    // The right two columns of 3x2 logical pixels, landing one display pixel
    // right of and below the top left corner of a 7x5 picture.
    const uint32_t from[] = {1, 2, 3, 4, 5, 6};
    const uint32_t set = 0xFF000000u;
    const struct {
        int scale;
        std::vector<uint32_t> expected;
    } cases[] = {
        {1, {0, 0, 0,       0,       0, 0, 0,
             0, 2 | set, 3 | set, 0, 0, 0, 0,
             0, 5 | set, 6 | set, 0, 0, 0, 0,
             0, 0, 0,       0,       0, 0, 0,
             0, 0, 0,       0,       0, 0, 0}},
        {2, {0, 0,       0,       0,       0,       0, 0,
             0, 2 | set, 2 | set, 3 | set, 3 | set, 0, 0,
             0, 2 | set, 2 | set, 3 | set, 3 | set, 0, 0,
             0, 5 | set, 5 | set, 6 | set, 6 | set, 0, 0,
             0, 5 | set, 5 | set, 6 | set, 6 | set, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> to(7 * 5, 0);
        EnlargeAreaAt(from, 3, RECT{1, 0, 3, 2}, c.scale, to.data(), 7, POINT{1, 1}, set);
        EXPECT_EQ(to, c.expected) << "scale " << c.scale;
    }
}

TEST(DisplayScale, DisplayRectanglesCoverWholeLogicalPixels)
{
    const struct {
        RECT display;
        int scale;
        RECT expected;
    } cases[] = {
        {{0, 0, 4, 4}, 2, {0, 0, 2, 2}},
        {{1, 1, 3, 3}, 2, {0, 0, 2, 2}},    // halves of pixels count whole
        {{-3, -1, 1, 5}, 2, {-2, -1, 1, 3}}, // left of and above the origin
        {{5, 7, 6, 8}, 3, {1, 2, 2, 3}},
        {{5, 7, 6, 8}, 1, {5, 7, 6, 8}},
    };
    for (const auto& c : cases) {
        RECT r = LogicalCover(c.display, c.scale);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

}  // namespace
