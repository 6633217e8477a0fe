// Writing and reading 32-bit 0x00RRGGBB pixel buffers as RGB PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rows top-down, `stride` in pixels. Returns false with errno-style failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride);

// Reads an 8-bit RGB or RGBA PNG into 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
