// The launcher icon must read on light and dark panels alike: at every size
// it is drawn at, enough of it stands out from a white panel and from a dark
// one. A transparent icon of white lines vanishes on a light panel.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each channel as 0xRRGGBB; "clearly different" is this many levels in one channel.
const int ClearDifference = 64;
const double LeastFraction = 0.2;

struct Rgba {
    int r, g, b, a;
};

bool ReadRgba(const std::string& path, std::vector<Rgba>& pixels, int& width, int& height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
    width = image.width, height = image.height;
    pixels.clear();
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return true;
}

// The share of the icon that, laid over `panel`, differs clearly from it.
double StandingOut(const std::vector<Rgba>& pixels, int panel)
{
    const int pr = panel >> 16 & 255, pg = panel >> 8 & 255, pb = panel & 255;
    size_t n = 0;
    for (const Rgba& p : pixels) {
        auto over = [&](int c, int ground) { return (c * p.a + ground * (255 - p.a) + 127) / 255; };
        int d = std::max({abs(over(p.r, pr) - pr), abs(over(p.g, pg) - pg), abs(over(p.b, pb) - pb)});
        if (d >= ClearDifference) ++n;
    }
    return pixels.empty() ? 0 : static_cast<double>(n) / pixels.size();
}

struct Panel {
    const char* name;
    int colour;
};

TEST(LauncherIcon, StandsOutOnLightAndDarkPanelsAtEverySize)
{
    // busolka.exe's icon (16, 32, 48, 256), the desktop's hicolor sizes and the page's.
    const int sizes[] = {16, 32, 48, 64, 128, 192, 256, 512};
    const Panel panels[] = {{"white", 0xFFFFFF}, {"dark", 0x202020}};
    for (int size : sizes) {
        std::string path = std::string(ICON_WORK_DIR) + "/icon-" + std::to_string(size) + ".png";
        std::string command = std::string(ABACUS_ICON) + " " + std::to_string(size) + " " + path;
        ASSERT_EQ(system(command.c_str()), 0) << command;
        std::vector<Rgba> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadRgba(path, pixels, width, height)) << path;
        ASSERT_EQ(width, size);
        ASSERT_EQ(height, size);
        for (const Panel& panel : panels) {
            double share = StandingOut(pixels, panel.colour);
            printf("icon: %dx%d on %s: %.1f %% stands out\n", size, size, panel.name, 100 * share);
            EXPECT_GE(share, LeastFraction) << size << " px on the " << panel.name << " panel: " << path;
        }
    }
}

}  // namespace
