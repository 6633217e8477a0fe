// The stroke font's glyph table: records of (code, 255) headers followed by
// the glyph's points, ended by (255, 255). Glyph points lie in a cell of 70
// font units; x byte above 128 marks a pen-up point at x = 256 - byte, and a
// y byte above 128 is the negative y = byte - 256.
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint8_t GlyphTable[];
extern const size_t GlyphTableSize;

const uint8_t GLYPH_HEADER = 255;
const int GLYPH_CELL = 70;

inline bool GlyphPointIsPenUp(uint8_t xByte) { return xByte > 128; }
inline int32_t GlyphPointX(uint8_t xByte) { return xByte > 128 ? 256 - xByte : xByte; }
inline int32_t GlyphPointY(uint8_t yByte) { return yByte > 128 ? yByte - 256 : yByte; }
