// Windows icon files (.ico) of 32-bit images with alpha.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct IconImage {
    int size;                      // width and height, 16 to 256
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, straight alpha, top-down
};

// Writes the images in the order given: the 256 one as a PNG, the smaller ones
// as bitmaps with an AND mask, the layout that every Windows since XP reads.
bool WriteIco(const std::string& path, const std::vector<IconImage>& images);
