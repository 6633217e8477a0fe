// Stroke text: a string of CP866 codes stretched over a baseline, each glyph
// mapped through the frame's baseline and up vectors.
#pragma once
#include <cstddef>
#include <cstdint>

struct TextPoint {
    int32_t x, y;
};

struct TextFrame {
    TextPoint origin;       // glyph point (0, 0) of the first character
    TextPoint baselineEnd;  // where the text's baseline ends
    TextPoint top;          // glyph point (0, 70) of the first character
};

void DrawStrokeText(const char* text, size_t length, const TextFrame& frame);
