#include "lettering/glyph_index.h"

#include <windows.h>

#include "app/runtime_error.h"
#include "lettering/glyph_table.h"

GlyphIndexType GlyphIndex;

// One block from the process heap holds the whole index.
static void CreateIndexStorage()
{
    const SIZE_T bytes = 2 * GlyphPointCapacity + 256 + 256 * sizeof(int32_t);
    uint8_t* block = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
    if (!block) StopWithRuntimeError(OutOfMemoryError, reinterpret_cast<uintptr_t>(&CreateIndexStorage));
    GlyphIndex.firstPoint = reinterpret_cast<int32_t*>(block);
    GlyphIndex.pointCount = block + 256 * sizeof(int32_t);
    GlyphIndex.pointX = GlyphIndex.pointCount + 256;
    GlyphIndex.pointY = GlyphIndex.pointX + GlyphPointCapacity;
}

void BuildGlyphIndexFrom(const uint8_t* table)
{
    if (!GlyphIndex.pointCount) CreateIndexStorage();
    for (int code = 0; code < 256; ++code) GlyphIndex.pointCount[code] = 0;
    int32_t p = 0;
    int32_t code = -1;  // the record being taken, or -1 while one is skipped
    int32_t n = 0;
    for (const uint8_t* pair = table; pair[0] != GLYPH_HEADER; pair += 2) {
        if (pair[1] == GLYPH_HEADER) {
            n = 0;
            // A code that already has points keeps them; a later record of it is skipped.
            code = GlyphIndex.pointCount[pair[0]] > 0 ? -1 : pair[0];
            if (code >= 0) GlyphIndex.firstPoint[code] = p;
            continue;
        }
        // Points beyond the index's room or a glyph's 255 are left out rather than overrun them.
        if (code < 0 || p >= GlyphPointCapacity || n >= 255) continue;
        GlyphIndex.pointX[p] = pair[0];
        GlyphIndex.pointY[p] = pair[1];
        ++p;
        ++n;
        GlyphIndex.pointCount[code] = static_cast<uint8_t>(n);
    }
    GlyphIndex.pointTotal = p;
}

void BuildGlyphIndex() { BuildGlyphIndexFrom(GlyphTable); }
