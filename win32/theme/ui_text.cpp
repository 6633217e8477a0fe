#include "theme/ui_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "codepages.h"
#include "gdi/surface.h"
#include "theme/font_file.h"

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

// Each glyph is a coverage mask that GDI blends through the DC's clip.
void DrawUiTextInDc(HDC dc, int x, int baselineY, const std::string& text, COLORREF colour)
{
    for (unsigned char c : text) {
        const Glyph* g = GlyphOf(DecodeByte(Cp1251, c));
        if (!g) continue;
        BlendCoverage(dc, x + g->left, baselineY - g->top, g->coverage.data(), g->width, g->height, colour);
        x += g->advance;
    }
}
