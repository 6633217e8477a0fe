// The lookup from a CP866 code to the points of its glyph, built once from
// the glyph table at start-up and only read afterwards.
#pragma once
#include <cstdint>

const int32_t GlyphPointCapacity = 4001;

struct GlyphIndexType {
    uint8_t* pointCount;  // per code; 0 for codes without points
    int32_t* firstPoint;  // per code; read only where pointCount is above 0
    uint8_t* pointX;      // the shared point list, bytes as in the table
    uint8_t* pointY;
    int32_t pointTotal;
};

extern GlyphIndexType GlyphIndex;

void BuildGlyphIndex();
// The same from any table in the glyph table's format.
void BuildGlyphIndexFrom(const uint8_t* table);
