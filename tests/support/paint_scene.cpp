#include "paint_scene.h"

#include <algorithm>
#include <utility>

void (*SceneText)(HDC dc, int x, int baselineY, const char* text, COLORREF colour) = nullptr;
std::vector<RECT> ScenePaintParts;

namespace {

// Most colours come from a few, so that neighbours often share one and
// differ from the clear by little: spans of one colour that touch, and
// colours one bit apart.
COLORREF Colour(SceneBytes& in)
{
    static const COLORREF few[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 200, 0),
                                   RGB(250, 250, 0), RGB(0, 0, 1),       RGB(1, 0, 0),   RGB(128, 128, 128)};
    const uint8_t b = in.Byte();
    if (b < 224) return few[b & 7];
    const uint8_t r = in.Byte(), g = in.Byte();
    return RGB(r, g, in.Byte());
}

// Most points lie on the clear, where what is drawn is retained; some up to
// 8 pixels beyond the client area, a few far beyond it.
LONG Coordinate(SceneBytes& in, int from, int to, int extent)
{
    static const LONG distant[] = {-100000, 100000, -(1 << 27), 1 << 27, -1000, 5000};
    const uint8_t b = in.Byte();
    if (b >= 250) return distant[b - 250];
    if (b >= 200) return -8 + static_cast<LONG>(b - 200) * (extent + 16) / 50;
    return from + static_cast<LONG>(b) * (to - from) / 200;
}

POINT Point(SceneBytes& in, const Scene& s)
{
    const LONG x = Coordinate(in, 0, s.width, s.width);
    return POINT{x, Coordinate(in, s.clearTop, s.height, s.height)};
}

// Made pens and brushes most often: their colours change between frames.
ObjectChoice Choice(SceneBytes& in)
{
    const int b = in.Byte() % 6;
    return static_cast<ObjectChoice>(b < 3 ? 0 : b - 2);
}

SceneItem NewItem(SceneBytes& in, const Scene& s)
{
    SceneItem item = {};
    item.kind = static_cast<ItemKind>(in.Byte() % 7);
    item.pen = Choice(in);
    item.brush = Choice(in);
    item.penColour = Colour(in);
    item.brushColour = Colour(in);
    size_t points = 2;
    if (item.kind == ItemKind::Lines) points = 2 + in.Byte() % 3;
    if (item.kind == ItemKind::Polygon) points = 2 + in.Byte() % 6;
    if (item.kind == ItemKind::Text || item.kind == ItemKind::Read) points = 1;
    for (size_t i = 0; i < points; ++i) item.points.push_back(Point(in, s));
    item.text = in.Byte();
    return item;
}

void Nudge(LONG& v, int by)
{
    // Far points stay far: a step there moves nothing that shows.
    if (v > -100 && v < 10000) v += by;
}

void Edit(SceneBytes& in, Scene& s, uint8_t op)
{
    std::vector<SceneItem>& items = s.items;
    const size_t n = items.size();
    const size_t at = n ? in.Byte() % n : 0;
    switch (op) {
    case 0: {  // an item added, anywhere in the order
        SceneItem item = NewItem(in, s);
        if (n >= MostSceneItems)
            items[at] = std::move(item);
        else
            items.insert(items.begin() + static_cast<long>(n ? in.Byte() % (n + 1) : 0), std::move(item));
        break;
    }
    case 1:  // one removed
        if (n) items.erase(items.begin() + static_cast<long>(at));
        break;
    case 2:  // another colour
        if (n) (in.Byte() & 1 ? items[at].penColour : items[at].brushColour) = Colour(in);
        break;
    case 3:  // a point moved by a pixel or a few
        if (n) {
            POINT& p = items[at].points[in.Byte() % items[at].points.size()];
            const int by = static_cast<int>(in.Byte() % 7) - 3;
            Nudge(in.Byte() & 1 ? p.x : p.y, by ? by : 1);
        }
        break;
    case 4:  // moved in the order
        if (n > 1) {
            SceneItem item = std::move(items[at]);
            items.erase(items.begin() + static_cast<long>(at));
            items.insert(items.begin() + static_cast<long>(in.Byte() % n), std::move(item));
        }
        break;
    case 5:  // another pen or brush
        if (n) (in.Byte() & 1 ? items[at].pen : items[at].brush) = Choice(in);
        break;
    default:  // the clear: its colour, its kind, the band above it
        switch (in.Byte() % 4) {
        case 0: s.clearColour = Colour(in); break;
        case 1: s.clearIsRectangle = !s.clearIsRectangle; break;
        case 2: s.clearTop = in.Byte() % (s.height / 2 + 1); break;
        default: s.bandColour = Colour(in); break;
        }
    }
}

HGDIOBJ Choose(ObjectChoice choice, bool pen, COLORREF colour, std::vector<HGDIOBJ>& made)
{
    switch (choice) {
    case MadeObject: {
        HGDIOBJ o = pen ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, colour))
                        : static_cast<HGDIOBJ>(CreateSolidBrush(colour));
        made.push_back(o);
        return o;
    }
    case StockWhite: return GetStockObject(pen ? WHITE_PEN : WHITE_BRUSH);
    case StockBlack: return GetStockObject(pen ? BLACK_PEN : BLACK_BRUSH);
    default: return GetStockObject(pen ? NULL_PEN : NULL_BRUSH);
    }
}

const char* const Texts[] = {"Закончить работу?", "Да", "Нет", "OK 0123", "Бусолька", "W"};

}  // namespace

Scene StartScene(SceneBytes& in)
{
    Scene s = {};
    s.width = 8 + in.Byte() % (MostSceneWidth - 7);
    s.height = 8 + in.Byte() % (MostSceneHeight - 7);
    s.clearTop = in.Byte() % (s.height / 2 + 1);
    s.bandColour = Colour(in);
    s.clearColour = Colour(in);
    s.clearPenColour = Colour(in);
    s.clearIsRectangle = in.Byte() & 1;
    const int items = in.Byte() % 16;
    for (int i = 0; i < items; ++i) s.items.push_back(NewItem(in, s));
    return s;
}

bool NextSceneFrame(SceneBytes& in, Scene& s, SceneFrame& frame)
{
    frame = SceneFrame{false, true, RECT{0, 0, 0, 0}, false, RECT{0, 0, 0, 0}};
    const auto part = [&in, &s] {
        const POINT a = Point(in, s), b = Point(in, s);
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    // Edits, most often; a frame ends whole, in part, or resized, seldom.
    static const uint8_t edits[] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 6};
    while (!in.Empty()) {
        const uint8_t op = in.Byte() % 16;
        if (op < sizeof edits) {
            Edit(in, s, edits[op]);
            continue;
        }
        if (op >= 12 && op <= 14) {  // a part invalidated, or two: the paint is clipped to them
            frame.whole = false;
            frame.part = part();
            frame.twoParts = op == 12;
            if (frame.twoParts) frame.second = part();
        } else if (op == 15) {  // resized; the caller gives the size the window took
            frame.resized = true;
            s.width = 8 + in.Byte() % (MostSceneWidth - 7);
            s.height = 8 + in.Byte() % (MostSceneHeight - 7);
            s.clearTop = std::min(s.clearTop, s.height / 2);
        }
        return true;
    }
    return false;
}

void PaintScene(HDC dc, const Scene& s, std::vector<COLORREF>& reads)
{
    std::vector<HGDIOBJ> made;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HBRUSH band = CreateSolidBrush(s.bandColour);
    const RECT bandRect = {0, 0, s.width, s.clearTop};
    FillRect(dc, &bandRect, band);
    DeleteObject(band);
    // The clear, as a window's paint starts: most of the surface in one colour.
    HBRUSH clear = CreateSolidBrush(s.clearColour);
    if (s.clearIsRectangle) {
        HPEN pen = CreatePen(PS_SOLID, 1, s.clearPenColour);
        SelectObject(dc, pen);
        SelectObject(dc, clear);
        Rectangle(dc, 0, s.clearTop, s.width, s.height);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
    } else {
        const RECT clearRect = {0, s.clearTop, s.width, s.height};
        FillRect(dc, &clearRect, clear);
    }
    DeleteObject(clear);

    for (const SceneItem& item : s.items) {
        HGDIOBJ pen = Choose(item.pen, true, item.penColour, made);
        HGDIOBJ brush = Choose(item.brush, false, item.brushColour, made);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        const std::vector<POINT>& p = item.points;
        switch (item.kind) {
        case ItemKind::FillRect: {
            const RECT r = {p[0].x, p[0].y, p[1].x, p[1].y};
            FillRect(dc, &r, static_cast<HBRUSH>(brush));
            break;
        }
        case ItemKind::Rectangle: Rectangle(dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
        case ItemKind::Lines:
            MoveToEx(dc, p[0].x, p[0].y, NULL);
            for (size_t i = 1; i < p.size(); ++i) LineTo(dc, p[i].x, p[i].y);
            break;
        case ItemKind::Polygon: Polygon(dc, p.data(), static_cast<int>(p.size())); break;
        case ItemKind::Text:
            if (SceneText) SceneText(dc, p[0].x, p[0].y, Texts[item.text % (sizeof Texts / sizeof Texts[0])], item.penColour);
            break;
        case ItemKind::Clip: IntersectClipRect(dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
        case ItemKind::Read: {
            // Outside the clip Windows answers CLR_INVALID and Wine the
            // pixel; only the answers inside are compared.
            const COLORREF read = GetPixel(dc, p[0].x, p[0].y);
            RECT box;
            const auto in = [&p](const RECT& r) {
                return p[0].x >= r.left && p[0].x < r.right && p[0].y >= r.top && p[0].y < r.bottom;
            };
            bool inside = GetClipBox(dc, &box) != ERROR && in(box);
            if (!ScenePaintParts.empty()) inside = inside && std::any_of(ScenePaintParts.begin(), ScenePaintParts.end(), in);
            reads.push_back(inside ? read : OutsideTheClip);
            break;
        }
        }
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        for (HGDIOBJ o : made) DeleteObject(o);
        made.clear();
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}
