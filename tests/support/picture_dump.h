// Pictures that the Wine comparisons exchange: a raw dump (width and height
// as two 32-bit integers, then 0x00RRGGBB pixels, rows top-down), and the
// enlarged PNGs and diff they leave on a mismatch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

bool ReadPictureDump(const std::string& path, Picture& p);
// Small pictures are enlarged so that single pixels can be seen.
bool WriteEnlargedPng(const std::string& path, const Picture& p);
// Equal pixels dimmed, differing ones magenta; returns how many differ.
long DiffPictures(const Picture& expected, const Picture& actual, Picture& diff);
