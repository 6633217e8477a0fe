// A scene that a window paints frame after frame: a band, the clear of the
// drawing area under it, and items over the clear, each with all that
// decides its pixels. Between frames the scene changes a little (a colour,
// a point, the order, an item added or removed, the clear) and the window
// is invalidated whole or in part, or resized. The edits are decoded from
// bytes: the fuzz target takes them from libFuzzer, the Wine comparison
// from a seeded generator, so both play the same kinds of sequences.
// Plain Win32: it builds against the real <windows.h> as against ours.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

enum class ItemKind : uint8_t { FillRect, Rectangle, Lines, Polygon, Text, Clip, Read };

// Pens and brushes: made for the item, or stock.
enum ObjectChoice : uint8_t { MadeObject, StockWhite, StockBlack, StockNull };

struct SceneItem {
    ItemKind kind;
    ObjectChoice pen, brush;
    COLORREF penColour, brushColour;
    std::vector<POINT> points;  // a rectangle's two corners, a line's or polygon's points
    uint8_t text;               // which of the scene texts
};

struct Scene {
    int width, height;  // of the client area
    int clearTop;       // the band above the clear
    COLORREF bandColour, clearColour, clearPenColour;
    bool clearIsRectangle;  // with a pen, as the program clears; else FillRect
    std::vector<SceneItem> items;
};

// What a frame asks of the window before it paints.
struct SceneFrame {
    bool resized;  // to the scene's new size, and invalidated whole
    bool whole;
    RECT part;  // invalidated, when not whole
    bool twoParts;
    RECT second;  // invalidated too, when twoParts: the paint's clip is then not one rectangle
};

struct SceneBytes {
    const uint8_t* data;
    size_t size, pos;
    bool Empty() const { return pos >= size; }
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
};

// Items a scene holds at most; edits past it change items instead.
const size_t MostSceneItems = 48;
// The largest client area a scene asks for.
const int MostSceneWidth = 160, MostSceneHeight = 120;

// The first frame's scene, painted whole.
Scene StartScene(SceneBytes& in);
// Applies the edits of the next frame; false once the bytes are used up.
bool NextSceneFrame(SceneBytes& in, Scene& scene, SceneFrame& frame);

// Paints the scene on a DC whose clip is already the part to paint; each
// GetPixel's answer is appended to `reads`, OutsideTheClip for a point
// outside the DC's clip box.
const COLORREF OutsideTheClip = 0xFE000000;
// The parts a paint was invalidated in, when there are two: a read outside
// both is outside the clip though inside its box. Empty for one part.
extern std::vector<RECT> ScenePaintParts;
void PaintScene(HDC dc, const Scene& scene, std::vector<COLORREF>& reads);

// Draws a text item, where the build has a way to (ours: the layer's UI
// text, a blend); null leaves text items out.
extern void (*SceneText)(HDC dc, int x, int baselineY, const char* text, COLORREF colour);
