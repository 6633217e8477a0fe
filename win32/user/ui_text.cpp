#include "user/ui_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "codepages.h"
#include "gdi/deferred_fill.h"
#include "user/font_file.h"

namespace {

// Windows' 9-point UI font at 96 DPI is 12 pixels per em.
const int UiPixelSize = 12;

struct Glyph {
    int left, top, width, height, advance;
    std::vector<unsigned char> coverage;
};

struct UiFont {
    bool tried;
    FT_Library library;
    FT_Face face;
    std::map<char32_t, Glyph> glyphs;
};

UiFont font;

FT_Face Face()
{
    if (font.tried) return font.face;
    font.tried = true;
    if (FT_Init_FreeType(&font.library) != 0) return nullptr;
    std::string file;
    int index = 0;
    if (FindUiFontFile(&file, &index) && FT_New_Face(font.library, file.c_str(), index, &font.face) != 0)
        font.face = nullptr;
    if (font.face)
        FT_Set_Pixel_Sizes(font.face, 0, UiPixelSize);
    else
        fprintf(stderr, "busolka: no sans-serif font found; captions are not drawn\n");
    return font.face;
}

const Glyph* GlyphOf(char32_t cp)
{
    auto it = font.glyphs.find(cp);
    if (it != font.glyphs.end()) return &it->second;
    FT_Face face = Face();
    if (!face) return nullptr;
    Glyph g = {};
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            std::copy_n(slot->bitmap.buffer + y * slot->bitmap.pitch, g.width, g.coverage.data() + y * g.width);
    }
    return &font.glyphs.emplace(cp, std::move(g)).first->second;
}

uint32_t Blend(uint32_t under, uint32_t over, unsigned alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        out |= ((u * (255 - alpha) + o * alpha + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

int UiTextWidth(const std::string& text)
{
    int width = 0;
    for (unsigned char c : text)
        if (const Glyph* g = GlyphOf(DecodeByte(Cp1251, c))) width += g->advance;
    return width;
}

int UiTextAscent()
{
    FT_Face face = Face();
    return face ? static_cast<int>((face->size->metrics.ascender + 32) >> 6) : UiPixelSize;
}

int UiLineHeight()
{
    FT_Face face = Face();
    return face ? static_cast<int>((face->size->metrics.height + 32) >> 6) : UiPixelSize + 3;
}

void UiDrawText(Surface* surface, const RECT& clip, int x, int baselineY, const std::string& text, COLORREF colour)
{
    SettleFill(surface);  // the text blends over what is there
    RECT bounds = RectIntersection(clip, RECT{0, 0, surface->width, surface->height});
    uint32_t pixel = PixelOf(colour);
    RECT painted = {0, 0, 0, 0};
    for (unsigned char c : text) {
        const Glyph* g = GlyphOf(DecodeByte(Cp1251, c));
        if (!g) continue;
        int gx = x + g->left, gy = baselineY - g->top;
        for (int row = 0; row < g->height; ++row) {
            int y = gy + row;
            if (y < bounds.top || y >= bounds.bottom) continue;
            uint32_t* line = surface->bits + static_cast<int64_t>(surface->stride) * y;
            for (int col = 0; col < g->width; ++col) {
                int px = gx + col;
                unsigned a = g->coverage[row * g->width + col];
                if (a == 0 || px < bounds.left || px >= bounds.right) continue;
                line[px] = Blend(line[px], pixel, a);
            }
        }
        RECT box = RectIntersection(bounds, RECT{gx, gy, gx + g->width, gy + g->height});
        if (!RectIsEmpty(box)) {
            if (RectIsEmpty(painted)) painted = box;
            painted.left = std::min(painted.left, box.left);
            painted.top = std::min(painted.top, box.top);
            painted.right = std::max(painted.right, box.right);
            painted.bottom = std::max(painted.bottom, box.bottom);
        }
        x += g->advance;
    }
    if (!RectIsEmpty(painted)) MarkDirty(surface, painted);
}
