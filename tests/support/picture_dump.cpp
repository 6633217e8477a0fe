#include "picture_dump.h"

#include <algorithm>
#include <fstream>

#include "png_file.h"

bool ReadPictureDump(const std::string& path, Picture& p)
{
    std::ifstream in(path, std::ios::binary);
    int32_t size[2];
    if (!in.read(reinterpret_cast<char*>(size), sizeof size) || size[0] <= 0 || size[1] <= 0) return false;
    p.width = size[0];
    p.height = size[1];
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(p.pixels.data()), p.pixels.size() * 4));
}

bool WriteEnlargedPng(const std::string& path, const Picture& p)
{
    int scale = std::max(1, std::min(16, 320 / std::max(p.width, p.height)));
    int w = p.width * scale, h = p.height * scale;
    std::vector<uint32_t> big(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) big[static_cast<size_t>(y) * w + x] = p.pixels[(y / scale) * p.width + x / scale];
    return WritePng(path, big.data(), w, h, w);
}

long DiffPictures(const Picture& expected, const Picture& actual, Picture& diff)
{
    diff = expected;
    long differing = 0;
    for (size_t i = 0; i < diff.pixels.size(); ++i) {
        bool differs = expected.pixels[i] != actual.pixels[i];
        differing += differs;
        diff.pixels[i] = differs ? 0xFF00FFu : (expected.pixels[i] >> 2) & 0x3F3F3Fu;
    }
    return differing;
}
