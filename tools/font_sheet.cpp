// Renders the stroke font's glyph table into a PNG so that its shapes can be judged by eye.
//
//   font_sheet OUT.png                        every glyph large, on its grid and metric lines
//   font_sheet --sample HEIGHT OUT.png TEXT…  UTF-8 lines drawn the way the program draws text,
//                                             HEIGHT pixels per cell, white on black
#include "lettering/glyph_table.h"
#include "png_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pixels are stored row by row with no padding, so pixel (x, y) is at y * width + x and `width`
// also serves as the row stride passed to WritePng. Whoever sets the width or height must size
// `pixels` to match, because PutPixel checks coordinates against those two fields only.
struct Image {
    std::vector<uint32_t> pixels;
    int width;
    int height;
};

// A view into GlyphTable rather than a copy: a glyph's points are the `pointCount` byte pairs from
// `firstByte` on, x byte first.
struct GlyphRecord {
    int code;
    size_t firstByte;  // offset of the record's first point in GlyphTable
    int pointCount;
};

const uint32_t WHITE = 0xFFFFFF;
const uint32_t BLACK = 0x000000;
const uint32_t GRID_COLOUR = 0xE4E4E4;
const uint32_t CELL_COLOUR = 0xA8A8A8;
const uint32_t BASELINE_COLOUR = 0x2F5FD0;
const uint32_t XHEIGHT_COLOUR = 0x3FA040;
const uint32_t CAP_COLOUR = 0xD03C3C;
const uint32_t DESCENDER_COLOUR = 0xE0901C;
const uint32_t LABEL_COLOUR = 0x505050;

// Sheet geometry in font units and pixels.
const int SHEET_COLUMNS = 16;
const int UNIT_PIXELS = 4;
// The four cell bounds are in font units and reach 5 units past the -20 to 80 grid above and
// below. At 4 pixels a unit a cell is 80 * 4 = 320 pixels wide and 110 * 4 = 440 high, with the
// label strip on top of that.
const int CELL_LEFT = -5;
const int CELL_RIGHT = 75;
const int CELL_TOP = 85;
const int CELL_BOTTOM = -25;
const int LABEL_PIXELS = 44;
const int MARGIN_PIXELS = 16;

// Walks the table two bytes at a time. A pair with GLYPH_HEADER second opens a glyph whose code is
// the first byte; the pairs after it are counted as its points until the next header.
std::vector<GlyphRecord> ReadGlyphRecords()
{
    std::vector<GlyphRecord> records;
    // Testing i + 1 keeps the read of the second byte inside the table even if its size is odd.
    for (size_t i = 0; i + 1 < GlyphTableSize; i += 2) {
        uint8_t first = GlyphTable[i];
        uint8_t second = GlyphTable[i + 1];
        // GLYPH_HEADER in the first position ends the table, so this test must come before the one
        // for a glyph header.
        if (first == GLYPH_HEADER) break;
        if (second == GLYPH_HEADER) {
            records.push_back({first, i + 2, 0});
        } else if (!records.empty()) {
            // Points that come before any header belong to no glyph and are passed over.
            records.back().pointCount++;
        }
    }
    return records;
}

// Returns the first record with this code, or null if the font has none. The pointer goes into
// `records`, so it holds only while that vector is neither changed nor sorted.
const GlyphRecord* FindGlyph(const std::vector<GlyphRecord>& records, int code)
{
    for (const GlyphRecord& record : records) {
        if (record.code == code) return &record;
    }
    return nullptr;
}

void PutPixel(Image& image, int x, int y, uint32_t colour)
{
    // All drawing ends up here, so shapes that reach past the image are clipped and callers need
    // not check their coordinates.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.pixels[static_cast<size_t>(y) * image.width + x] = colour;
}

// `right` and `bottom` are exclusive, which is why callers add 1 to get a line one pixel thick.
void FillRect(Image& image, int left, int top, int right, int bottom, uint32_t colour)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) PutPixel(image, x, y, colour);
    }
}

// A stroke with round ends: every pixel whose centre lies within `radius` of the segment.
void DrawThickLine(Image& image, double x0, double y0, double x1, double y1, double radius, uint32_t colour)
{
    // The box around the segment, widened by the radius, limits the pixels tested below.
    int left = static_cast<int>(std::floor(std::min(x0, x1) - radius));
    int right = static_cast<int>(std::ceil(std::max(x0, x1) + radius));
    int top = static_cast<int>(std::floor(std::min(y0, y1) - radius));
    int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + radius));
    double dx = x1 - x0;
    double dy = y1 - y0;
    double lengthSquared = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            double px = x + 0.5 - x0;
            double py = y + 0.5 - y0;
            // `t` is how far along the segment the nearest point lies, held to 0..1 so that pixels
            // beyond an end are measured from that end, which rounds it. A segment of no length
            // would divide by zero; with t = 0 it becomes a dot.
            double t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
            double ex = px - t * dx;
            double ey = py - t * dy;
            if (ex * ex + ey * ey <= radius * radius) PutPixel(image, x, y, colour);
        }
    }
}

// One-pixel line including both ends.
void DrawThinLine(Image& image, int x0, int y0, int x1, int y1, uint32_t colour)
{
    int dx = std::abs(x1 - x0);
    // `dy` is kept negative so that one running error serves both axes. From (0, 0) to (3, 1) the
    // error starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1;
    int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        PutPixel(image, x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, before either step changes `error`: both tests must see the same value for a
        // diagonal step to come out right.
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

// Glyph point (0, 0) lands on (originX, originY); `scale` is pixels per font unit, y grows upward.
void DrawGlyphLarge(Image& image, const GlyphRecord& record, double originX, double originY, double scale,
                    double radius, uint32_t colour)
{
    // The pen starts at the glyph's origin, so a first point that is not pen-up draws a stroke
    // from there.
    double penX = originX;
    double penY = originY;
    for (int p = 0; p < record.pointCount; ++p) {
        uint8_t xByte = GlyphTable[record.firstByte + 2 * p];
        uint8_t yByte = GlyphTable[record.firstByte + 2 * p + 1];
        double x = originX + GlyphPointX(xByte) * scale;
        double y = originY - GlyphPointY(yByte) * scale;
        if (!GlyphPointIsPenUp(xByte)) DrawThickLine(image, penX, penY, x, y, radius, colour);
        // The pen moves on pen-up points too; that is how a glyph starts a separate stroke.
        penX = x;
        penY = y;
    }
}

void DrawLabel(Image& image, const std::vector<GlyphRecord>& records, const std::string& text, double originX,
               double originY, double scale, uint32_t colour)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphRecord* record = FindGlyph(records, static_cast<uint8_t>(text[i]));
        // The position comes from the index in the text, so a character without a glyph leaves an
        // empty cell and the rest stay in place. The stroke radius is in pixels and does not
        // follow `scale`.
        if (record) DrawGlyphLarge(image, *record, originX + i * GLYPH_CELL * scale, originY, scale, 1.2, colour);
    }
}

void DrawSheetCell(Image& image, const std::vector<GlyphRecord>& records, const GlyphRecord& record, int left,
                   int top)
{
    int cellWidth = (CELL_RIGHT - CELL_LEFT) * UNIT_PIXELS;
    int cellHeight = (CELL_TOP - CELL_BOTTOM) * UNIT_PIXELS;
    // Font x = 0 lies 5 units, or 20 pixels, right of the cell's edge, and the baseline 44 + 85 *
    // 4 = 384 pixels below `top`. Font y grows upward and image y downward, hence the subtraction
    // in pixelY.
    int originX = left - CELL_LEFT * UNIT_PIXELS;
    int originY = top + LABEL_PIXELS + CELL_TOP * UNIT_PIXELS;
    auto pixelX = [&](int unitX) { return originX + unitX * UNIT_PIXELS; };
    auto pixelY = [&](int unitY) { return originY - unitY * UNIT_PIXELS; };

    // Later drawing covers earlier, so the order matters: ground, grid, metric lines, then the
    // glyph on top.
    FillRect(image, left, top + LABEL_PIXELS, left + cellWidth, top + LABEL_PIXELS + cellHeight, WHITE);
    for (int unitX = 0; unitX <= GLYPH_CELL; unitX += 10) {
        uint32_t colour = unitX == 0 || unitX == GLYPH_CELL ? CELL_COLOUR : GRID_COLOUR;
        FillRect(image, pixelX(unitX), pixelY(80), pixelX(unitX) + 1, pixelY(-20) + 1, colour);
    }
    for (int unitY = -20; unitY <= 80; unitY += 10) {
        FillRect(image, pixelX(0), pixelY(unitY), pixelX(GLYPH_CELL) + 1, pixelY(unitY) + 1, GRID_COLOUR);
    }
    const struct {
        int y;
        uint32_t colour;
    } metrics[] = {{0, BASELINE_COLOUR}, {50, XHEIGHT_COLOUR}, {70, CAP_COLOUR}, {-20, DESCENDER_COLOUR}};
    for (const auto& metric : metrics) {
        FillRect(image, pixelX(CELL_LEFT) + 2, pixelY(metric.y) - 1, pixelX(CELL_RIGHT) - 2, pixelY(metric.y) + 1,
                 metric.colour);
    }
    DrawGlyphLarge(image, record, originX, originY, UNIT_PIXELS, 2.4, BLACK);

    // The label: the code in digits, then the character itself, both in the font being shown.
    std::string label = std::to_string(record.code);
    double labelScale = 0.4;
    double labelBase = top + LABEL_PIXELS - 10;
    DrawLabel(image, records, label, left + 6, labelBase, labelScale, LABEL_COLOUR);
    // Codes above 127 may turn negative as char; DrawLabel casts back to uint8_t before the
    // lookup, so they still find their glyph.
    DrawLabel(image, records, std::string(1, static_cast<char>(record.code)), left + cellWidth - 40, labelBase,
              labelScale, BLACK);
}

int RenderSheet(const std::string& path)
{
    std::vector<GlyphRecord> records = ReadGlyphRecords();
    // Puts the cells in code order whatever the order in the table. The records carry their own
    // offsets, so moving them does not disturb their points.
    std::sort(records.begin(), records.end(),
              [](const GlyphRecord& a, const GlyphRecord& b) { return a.code < b.code; });
    int cellWidth = (CELL_RIGHT - CELL_LEFT) * UNIT_PIXELS;
    int cellHeight = LABEL_PIXELS + (CELL_TOP - CELL_BOTTOM) * UNIT_PIXELS;
    // Rounds up to whole rows: 17 glyphs give (17 + 15) / 16 = 2.
    int rows = (static_cast<int>(records.size()) + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    Image image;
    image.width = MARGIN_PIXELS + SHEET_COLUMNS * (cellWidth + MARGIN_PIXELS);
    image.height = MARGIN_PIXELS + rows * (cellHeight + MARGIN_PIXELS);
    // This grey stays visible in the margins and behind the labels, since a cell whitens only the
    // part below its label strip.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xF4F4F4);
    for (size_t i = 0; i < records.size(); ++i) {
        int column = static_cast<int>(i) % SHEET_COLUMNS;
        int row = static_cast<int>(i) / SHEET_COLUMNS;
        DrawSheetCell(image, records, records[i], MARGIN_PIXELS + column * (cellWidth + MARGIN_PIXELS),
                      MARGIN_PIXELS + row * (cellHeight + MARGIN_PIXELS));
    }
    if (!WritePng(path, image.pixels.data(), image.width, image.height, image.width)) {
        std::fprintf(stderr, "font_sheet: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// UTF-8 to CP866 for ASCII and the Russian alphabet; anything else becomes '?'.
std::string Cp866FromUtf8(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        unsigned codePoint = lead;
        size_t length = 1;
        // A two-byte sequence carries 5 + 6 bits: 0xD0 0x90 gives (0x10 << 6) | 0x10 = 0x410,
        // which becomes byte 128. A lead byte that ends the text keeps length 1 and comes out as
        // '?'.
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < text.size()) {
            codePoint = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if (lead >= 0xE0) {
            codePoint = '?';
            // The whole longer sequence is skipped, so it yields a single '?'. If the text is cut
            // short, `i` passes the end and the loop stops.
            length = lead >= 0xF0 ? 4 : 3;
        }
        i += length;
        if (codePoint < 0x80) {
            result += static_cast<char>(codePoint);
        } else if (codePoint >= 0x410 && codePoint < 0x440) {
            // The alphabet needs two ranges because CP866 does not keep its lower case together:
            // 0x43F maps to 175, but 0x440 to 224.
            result += static_cast<char>(128 + (codePoint - 0x410));  // А–п
        } else if (codePoint >= 0x440 && codePoint < 0x450) {
            result += static_cast<char>(224 + (codePoint - 0x440));  // р–я
        } else if (codePoint == 0x401) {
            result += static_cast<char>(240);  // Ё
        } else if (codePoint == 0x451) {
            result += static_cast<char>(241);  // ё
        } else {
            result += '?';
        }
    }
    return result;
}

// The program's own mapping of glyph points: integer advance, truncating division by the cell.
void DrawSampleLine(Image& image, const std::vector<GlyphRecord>& records, const std::string& text, int originX,
                    int originY, int cellPixels)
{
    // Unlike in DrawGlyphLarge, the pen is set once per line and carries over between characters,
    // so a glyph that does not begin with a pen-up point is joined to the one before.
    int penX = originX;
    int penY = originY;
    for (size_t i = 0; i < text.size(); ++i) {
        int charX = originX + static_cast<int>(i) * cellPixels;
        const GlyphRecord* record = FindGlyph(records, static_cast<uint8_t>(text[i]));
        if (!record) continue;
        for (int p = 0; p < record->pointCount; ++p) {
            uint8_t xByte = GlyphTable[record->firstByte + 2 * p];
            uint8_t yByte = GlyphTable[record->firstByte + 2 * p + 1];
            // Multiplying before dividing keeps the fraction until the end; dividing first would
            // lose most of the shape.
            int x = GlyphPointX(xByte) * cellPixels / GLYPH_CELL + charX;
            int y = -GlyphPointY(yByte) * cellPixels / GLYPH_CELL + originY;
            if (!GlyphPointIsPenUp(xByte)) DrawThinLine(image, penX, penY, x, y, WHITE);
            penX = x;
            penY = y;
        }
    }
}

int RenderSample(const std::string& path, int cellPixels, const std::vector<std::string>& lines)
{
    std::vector<GlyphRecord> records = ReadGlyphRecords();
    std::vector<std::string> texts;
    // Starts at 1 so that the image has some width even when each line is empty.
    size_t longest = 1;
    for (const std::string& line : lines) {
        texts.push_back(Cp866FromUtf8(line));
        // Measured after conversion, when each character is one byte and so one cell; UTF-8
        // lengths would make Russian text count double.
        longest = std::max(longest, texts.back().size());
    }
    int lineStep = cellPixels * 3 / 2;
    Image image;
    // One cell of margin on each side. With 20-pixel cells and one line of 5 characters the image
    // is 140 by 50, and the baseline is at 10 + 30 = 40.
    image.width = 2 * cellPixels + static_cast<int>(longest) * cellPixels;
    image.height = cellPixels + static_cast<int>(texts.size()) * lineStep;
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, BLACK);
    for (size_t i = 0; i < texts.size(); ++i) {
        DrawSampleLine(image, records, texts[i], cellPixels, cellPixels / 2 + (static_cast<int>(i) + 1) * lineStep,
                       cellPixels);
    }
    if (!WritePng(path, image.pixels.data(), image.width, image.height, image.width)) {
        std::fprintf(stderr, "font_sheet: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2) return RenderSheet(argv[1]);
    if (argc >= 5 && std::string(argv[1]) == "--sample") {
        int cellPixels = std::atoi(argv[2]);
        // atoi gives 0 for text that is not a number, so that and heights under 3 fall through to
        // the usage message and status 2; a failed write returns 1.
        if (cellPixels >= 3) return RenderSample(argv[3], cellPixels, std::vector<std::string>(argv + 4, argv + argc));
    }
    std::fprintf(stderr, "usage: font_sheet OUT.png\n       font_sheet --sample HEIGHT OUT.png TEXT...\n");
    return 2;
}
