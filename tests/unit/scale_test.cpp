// The display scale's rule and the enlargement that shows logical pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backend/scale.h"

namespace {

TEST(DisplayScale, TheDesktopSettingChoosesAWholeFactorThatNeverShrinks)
{
    const struct {
        const char *busolka, *gdk;
        double dpi;
        int expected;
    } cases[] = {
        {nullptr, nullptr, 0, 1},       // nothing set
        {nullptr, nullptr, 96, 1},
        {nullptr, nullptr, 192, 2},     // Xft.dpi 192
        {nullptr, nullptr, 191.99, 2},  // a rounded dpi still means 2
        {nullptr, nullptr, 144, 1},     // 1.5 would shrink at 2
        {nullptr, nullptr, 287, 2},
        {nullptr, nullptr, 288, 3},
        {nullptr, nullptr, 48, 1},      // below 1: never smaller than the program's pixels
        {nullptr, "2", 96, 2},          // GDK_SCALE before Xft.dpi
        {"3", "2", 96, 3},              // BUSOLKA_SCALE before all
        {"1", nullptr, 192, 1},         // also to turn scaling off
        {"0", "x", 192, 2},             // not a factor: ignored
        {"2.5", nullptr, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopScale(c.busolka, c.gdk, c.dpi, SIZE{0, 0}, SIZE{0, 0}), c.expected)
            << (c.busolka ? c.busolka : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.dpi;
}

TEST(DisplayScale, TheWindowAsItOpensFitsTheScreen)
{
    const SIZE window = {440, 600};
    const struct {
        int override;
        double displayScale;
        SIZE screen;
        int expected;
    } cases[] = {
        {0, 1.5, {1920, 1080}, 1},   // 150 %: 1 crisp, not 2 off the screen
        {0, 2, {1920, 1080}, 1},     // 1200 rows do not fit 1080
        {0, 2, {3840, 2160}, 2},
        {0, 2, {880, 1200}, 2},      // exactly fits
        {0, 2, {879, 1200}, 1},      // one column short
        {0, 3, {1920, 1500}, 2},     // lowered to the largest that fits
        {0, 2.625, {2560, 1600}, 2}, // a phone's ratio
        {0, 1.25, {1600, 1000}, 1},
        {0, 4, {800, 600}, 1},       // nothing fits: still 1
        {0, 2, {0, 0}, 2},           // screen unknown
        {3, 1, {800, 600}, 3},       // BUSOLKA_SCALE as given, fitting or not
        {0, 1e9, {0, 0}, 16},        // absurd settings stay in range
        {0, -2, {0, 0}, 1},
        {0, std::nan(""), {0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeScale(c.override, c.displayScale, window, c.screen), c.expected)
            << c.override << " " << c.displayScale << " " << c.screen.cx << "x" << c.screen.cy;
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
