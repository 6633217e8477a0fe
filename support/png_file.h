// Writing and reading 32-bit 0x00RRGGBB pixel buffers as RGB PNG files, and
// 0xAARRGGBB ones (straight alpha) as RGBA.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum PngChannels { PngRgb, PngRgba };

// Rows top-down, `stride` in pixels; PngRgb ignores the top byte.
bool EncodePng(std::vector<uint8_t>& out, const uint32_t* pixels, int width, int height, int stride,
               PngChannels channels = PngRgb);
// The same into a file. Returns false with errno-style failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              PngChannels channels = PngRgb);

// Reads an 8-bit RGB or RGBA PNG into 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
