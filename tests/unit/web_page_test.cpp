// Where a point of the page, in CSS pixels, lies on the browser backend's
// logical screen: the device pixel under it over the whole scale.
#include <gtest/gtest.h>

#include "backend/web_page.h"

namespace {

TEST(WebPage, APointOfThePageLiesOnTheDevicePixelUnderItOverTheScale)
{
    const struct {
        double ratio;
        int scale;
        long css;
        LONG logical;
    } cases[] = {
        {0, 0, 37, 37},         // the page not read yet: one to one
        {1, 1, 37, 37},
        {2, 2, 37, 37},         // a whole ratio: CSS pixels are logical ones
        {1.25, 1, 4, 5},        // more logical pixels than CSS ones
        {1.5, 1, 3, 4},         // device pixel 4.5 is pixel 4
        {2.625, 2, 100, 131},   // device pixel 262.5
        {1.15, 1, 100, 115},    // 100 × 1.15 falls just short of 115 in doubles
        {1.5, 1, -1, -2},       // a drag past the left edge: device pixel -1.5 is -2
        {2.625, 2, -1, -2},     // and its logical pixel rounds down too
    };
    for (const auto& c : cases) {
        web.ratio = c.ratio;
        web.scale = c.scale;
        POINT p = PageToScreen(c.css, c.css);
        EXPECT_EQ(p.x, c.logical) << c.ratio << " " << c.css;
        EXPECT_EQ(p.y, c.logical) << c.ratio << " " << c.css;
    }
    web.ratio = 0;
    web.scale = 0;
}

}  // namespace
