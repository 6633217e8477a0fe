#include "gdi/display_list.h"

#include <algorithm>
#include <cstring>

#include "gdi/int_math.h"

namespace {

std::vector<Surface*>& Waiting()
{
    static auto* waiting = new std::vector<Surface*>;
    return *waiting;
}

void StopWaiting(Surface* s)
{
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), s), waiting.end());
}

void NoteChanged(DisplayList* l, int64_t y, int64_t left, int64_t right)
{
    RowSpan& c = l->changed[static_cast<size_t>(y)];
    if (c.left >= c.right) {
        c = RowSpan{static_cast<int32_t>(left), static_cast<int32_t>(right)};
    } else {
        c.left = std::min(c.left, static_cast<int32_t>(left));
        c.right = std::max(c.right, static_cast<int32_t>(right));
    }
    l->changedTop = std::min(l->changedTop, static_cast<int32_t>(y));
    l->changedBottom = std::max(l->changedBottom, static_cast<int32_t>(y + 1));
}

void NoteChangedBox(DisplayList* l, const RECT& box)
{
    const RECT b = RectIntersection(box, RECT{0, 0, l->width, l->height});
    if (RectIsEmpty(b)) return;
    for (int64_t y = b.top; y < b.bottom; ++y) NoteChanged(l, y, b.left, b.right);
}

void Drop(Surface* s)
{
    StopWaiting(s);
    delete s->list;
    s->list = nullptr;
}

// The list of a surface, none when its pixels were replaced meanwhile.
DisplayList* ListOf(Surface* s)
{
    DisplayList* l = s->list;
    if (l && (l->bits != s->bits || l->width != s->width || l->height != s->height || l->stride != s->stride)) {
        Drop(s);
        return nullptr;
    }
    return l;
}

// The list that takes items drawn with this DC now, if any.
DisplayList* TakingList(DeviceContext* dc)
{
    Surface* s = dc->surface;
    if (!s || !s->list) return nullptr;
    DisplayList* l = ListOf(s);
    return l && l->waiting ? l : nullptr;
}

bool Inside(const RECT& r, const RECT& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Where an item whose pixels lie in `box` may paint under `clip`.
RECT ReachOf(const std::vector<RECT>& clip, const RECT& box)
{
    RECT reach = {0, 0, 0, 0};
    for (const RECT& c : clip) reach = RectUnion(reach, RectIntersection(c, box));
    return reach;
}

// What an item paints is reported when it is listed, as a box in each clip
// rectangle: its pixels are drawn later, quietly.
void Report(Surface* s, const std::vector<RECT>& clip, const RECT& reach)
{
    Painter p{s, &clip, 0, RECT{0, 0, 0, 0}};
    for (const RECT& c : clip) {
        const RECT part = RectIntersection(c, reach);
        if (!RectIsEmpty(part)) NotePainted(p, part);
    }
    EndPainting(p);
}

bool SameRects(const RECT* a, const RECT* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
            return false;
    return true;
}

// Adds an item of `kind` with `look`, its numbers and the DC's clip to the
// list, and reports it. False, with nothing added, if it may paint outside the
// clear: it is painted at once.
bool Add(DeviceContext* dc, DisplayList* l, ItemKind kind, const PolygonLook& look, const RECT& box,
         const int64_t* coords, uint32_t count, const uint8_t* mask, uint32_t maskBytes)
{
    const std::vector<RECT>& clip = DcClip(dc);
    const RECT reach = ReachOf(clip, box);
    if (RectIsEmpty(reach)) return true;  // paints nothing
    if (!Inside(reach, l->bounds)) return false;
    ItemList& list = l->now;
    const Item* last = list.items.empty() ? nullptr : &list.items.back();
    uint32_t firstClip;
    if (last && last->clips == clip.size() && SameRects(list.clips.data() + last->firstClip, clip.data(), clip.size())) {
        firstClip = last->firstClip;
    } else {
        firstClip = static_cast<uint32_t>(list.clips.size());
        list.clips.insert(list.clips.end(), clip.begin(), clip.end());
    }
    // Written in place: under the sanitizers a whole struct's copy is a
    // checked call, and items are listed by the thousand.
    list.items.emplace_back();
    Item& item = list.items.back();
    item.kind = kind;
    item.look = look;
    item.firstCoord = static_cast<uint32_t>(list.coords.size());
    item.coords = count;
    item.firstClip = firstClip;
    item.clips = static_cast<uint32_t>(clip.size());
    item.firstMask = static_cast<uint32_t>(list.masks.size());
    item.maskBytes = maskBytes;
    item.reach = reach;
    list.coords.insert(list.coords.end(), coords, coords + count);
    if (maskBytes) list.masks.insert(list.masks.end(), mask, mask + maskBytes);
    Report(dc->surface, clip, reach);
    return true;
}

// Whether item a of one list and item b of another paint the same pixels:
// every field that decides them, by value.
bool SameItem(const ItemList& p, const Item& a, const ItemList& q, const Item& b)
{
    if (a.kind != b.kind || a.coords != b.coords || a.clips != b.clips || a.maskBytes != b.maskBytes) return false;
    const PolygonLook &s = a.look, &t = b.look;
    if (s.fills != t.fills || s.outlines != t.outlines || s.fillPixel != t.fillPixel || s.linePixel != t.linePixel)
        return false;
    if (std::memcmp(p.coords.data() + a.firstCoord, q.coords.data() + b.firstCoord, sizeof(int64_t) * a.coords) != 0)
        return false;
    if (!SameRects(p.clips.data() + a.firstClip, q.clips.data() + b.firstClip, a.clips)) return false;
    return a.maskBytes == 0 || std::memcmp(p.masks.data() + a.firstMask, q.masks.data() + b.firstMask, a.maskBytes) == 0;
}

// Paints one item under `clip`, as it was drawn; the surface has no list
// meanwhile, so the painting is plain.
void Paint(Surface* s, const ItemList& list, const Item& item, const std::vector<RECT>& clip)
{
    const int64_t* c = list.coords.data() + item.firstCoord;
    Painter p{s, &clip, 0, RECT{0, 0, 0, 0}, true};
    switch (item.kind) {
    case ItemKind::Fill:
        p.pixel = item.look.fillPixel;
        PaintRect(p, c[0], c[1], c[2], c[3]);
        break;
    case ItemKind::Line:
        p.pixel = item.look.linePixel;
        PaintLine(p, c[0], c[1], c[2], c[3]);
        break;
    case ItemKind::Polygon:
        PaintPolygon(p, c, c + item.coords / 2, static_cast<int>(item.coords / 2), item.look);
        break;
    case ItemKind::Blend:
        p.pixel = item.look.fillPixel;
        PaintCoverage(p, c[0], c[1], list.masks.data() + item.firstMask, static_cast<int>(c[2]), static_cast<int>(c[3]));
        break;
    }
}

void FillBox(Surface* s, const RECT& box, uint32_t pixel)
{
    const size_t n = static_cast<size_t>(box.right - box.left);
    if (box.left == 0 && box.right == s->width && s->stride == s->width) {
        // Whole rows in one call, as one memset of the surface would be.
        FillPixels(s->bits + static_cast<int64_t>(s->stride) * box.top, n * static_cast<size_t>(box.bottom - box.top),
                   pixel);
        return;
    }
    for (int64_t y = box.top; y < box.bottom; ++y) FillPixels(s->bits + static_cast<int64_t>(s->stride) * y + box.left, n, pixel);
}

// Marks the rows of `box` in the clear as to be built again.
void Damage(DisplayList* l, const RECT& box)
{
    for (LONG y = box.top; y < box.bottom; ++y) {
        RowSpan& d = l->damage[static_cast<size_t>(y - l->bounds.top)];
        if (d.left >= d.right) {
            d = RowSpan{box.left, box.right};
            continue;
        }
        d.left = std::min(d.left, static_cast<int32_t>(box.left));
        d.right = std::max(d.right, static_cast<int32_t>(box.right));
    }
}

// The damaged rows as bands: runs of rows whose spans overlap, each the hull
// of its rows, so that the bands never share a row.
void MakeBands(DisplayList* l)
{
    l->bands.clear();
    for (size_t i = 0; i < l->damage.size(); ++i) {
        const RowSpan d = l->damage[i];
        if (d.left >= d.right) continue;
        const LONG y = l->bounds.top + static_cast<LONG>(i);
        RECT* band = l->bands.empty() ? nullptr : &l->bands.back();
        if (band && band->bottom == y && d.left <= band->right && d.right >= band->left) {
            band->left = std::min<LONG>(band->left, d.left);
            band->right = std::max<LONG>(band->right, d.right);
            band->bottom = y + 1;
        } else {
            l->bands.push_back(RECT{d.left, y, d.right, y + 1});
        }
    }
}

// The clear and every item in the bands, the items in their order and clip.
void BuildBands(Surface* s, DisplayList* l)
{
    for (const RECT& band : l->bands) {
        FillBox(s, band, l->pixel);
        NoteChangedBox(l, band);
    }
    std::vector<RECT>& clip = l->scratchClip;
    for (const Item& item : l->now.items) {
        clip.clear();
        const RECT* own = l->now.clips.data() + item.firstClip;
        for (const RECT& band : l->bands) {
            if (band.bottom <= item.reach.top) continue;
            if (band.top >= item.reach.bottom) break;
            const RECT near = RectIntersection(band, item.reach);
            if (RectIsEmpty(near)) continue;
            for (uint32_t c = 0; c < item.clips; ++c) {
                const RECT part = RectIntersection(own[c], near);
                if (!RectIsEmpty(part)) clip.push_back(part);
            }
        }
        if (!clip.empty()) Paint(s, l->now, item, clip);
    }
}

// Pixels the last flush left are not known: the whole clear is built.
void BuildAll(Surface* s, DisplayList* l)
{
    FillBox(s, l->bounds, l->pixel);
    NoteChangedBox(l, l->bounds);
    std::vector<RECT>& clip = l->scratchClip;
    for (const Item& item : l->now.items) {
        const RECT* own = l->now.clips.data() + item.firstClip;
        clip.assign(own, own + item.clips);
        Paint(s, l->now, item, clip);
    }
}

// Only where the lists differ, item by item in order, can a pixel differ
// from the last flush's; an item in another place counts as changed.
void BuildChanged(Surface* s, DisplayList* l)
{
    l->damage.assign(static_cast<size_t>(l->bounds.bottom - l->bounds.top), RowSpan{0, 0});
    const ItemList &now = l->now, &then = l->then;
    const size_t n = now.items.size(), m = then.items.size();
    for (size_t k = 0; k < std::max(n, m); ++k) {
        if (k < n && k < m && SameItem(now, now.items[k], then, then.items[k])) continue;
        if (k < n) Damage(l, now.items[k].reach);
        if (k < m) Damage(l, then.items[k].reach);
    }
    MakeBands(l);
    if (!l->bands.empty()) BuildBands(s, l);
}

void ClearList(ItemList& list)
{
    list.items.clear();
    list.coords.clear();
    list.clips.clear();
    list.masks.clear();
}

}  // namespace

void RecordWindowSurface(Surface* s)
{
    if (!s->bits || s->width <= 0 || s->height <= 0 || ListOf(s)) return;
    DisplayList* l = new DisplayList{};
    l->bits = s->bits;
    l->width = s->width;
    l->height = s->height;
    l->stride = s->stride;
    l->changed.assign(static_cast<size_t>(s->height), RowSpan{0, 0});
    l->changedTop = s->height;
    l->changedBottom = 0;
    // What the owner was told to present before the surface was listed.
    if (!RectIsEmpty(s->dirty)) NoteChangedBox(l, s->dirty);
    s->list = l;
}

bool ListFill(DeviceContext* dc, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel)
{
    Surface* s = dc->surface;
    if (!s || !s->list || !ListOf(s)) return false;
    const std::vector<RECT>& clip = DcClip(dc);
    const RECT box = {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
    const PolygonLook look = {false, false, pixel, 0};
    const int64_t coords[] = {left, top, right, bottom};
    // A clear is one rectangle of at least half the surface.
    if (clip.size() == 1) {
        const RECT part = RectIntersection(clip.front(), box);
        const int64_t area = int64_t{part.right - part.left} * (part.bottom - part.top);
        if (!RectIsEmpty(part) && area * 2 >= int64_t{s->width} * s->height) {
            FlushSurface(s);
            DisplayList* l = s->list;
            if (!(l->bounds.left == part.left && l->bounds.top == part.top && l->bounds.right == part.right &&
                  l->bounds.bottom == part.bottom && l->pixel == pixel))
                l->known = false;
            l->bounds = part;
            l->pixel = pixel;
            l->waiting = true;
            Waiting().push_back(s);
            Report(s, clip, part);
            return true;
        }
    }
    DisplayList* l = TakingList(dc);
    return l && Add(dc, l, ItemKind::Fill, look, box, coords, 4, nullptr, 0);
}

bool ListLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT& box)
{
    DisplayList* l = TakingList(dc);
    if (!l) return false;
    const PolygonLook look = {false, false, 0, PixelOf(dc->pen->colour)};
    const int64_t coords[] = {x0, y0, x1, y1};
    return Add(dc, l, ItemKind::Line, look, box, coords, 4, nullptr, 0);
}

bool ListPolygon(DeviceContext* dc, const int64_t* xs, const int64_t* ys, int count, const PolygonLook& look,
                 const RECT& box)
{
    DisplayList* l = TakingList(dc);
    if (!l || count < 2) return false;
    static std::vector<int64_t> coords;
    coords.assign(xs, xs + count);
    coords.insert(coords.end(), ys, ys + count);
    return Add(dc, l, ItemKind::Polygon, look, box, coords.data(),
               static_cast<uint32_t>(coords.size()), nullptr, 0);
}

bool ListBlend(DeviceContext* dc, int64_t x, int64_t y, const uint8_t* mask, int width, int height, uint32_t pixel)
{
    DisplayList* l = TakingList(dc);
    if (!l) return false;
    const PolygonLook look = {false, false, pixel, 0};
    const int64_t coords[] = {x, y, width, height};
    const RECT box = {ClampToInt32(x), ClampToInt32(y), ClampToInt32(x + width), ClampToInt32(y + height)};
    return Add(dc, l, ItemKind::Blend, look, box, coords, 4, mask, static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
}

void NoteWritten(Surface* s, int64_t y, int64_t x0, int64_t x1)
{
    DisplayList* l = ListOf(s);
    if (!l) return;
    NoteChanged(l, y, x0, x1);
    // Pixels of the clear that its list does not account for.
    const RECT& b = l->bounds;
    if (y >= b.top && y < b.bottom && x0 < b.right && x1 > b.left) l->known = false;
}

void BeforePainting(Surface* s, const RECT& reach)
{
    const DisplayList* l = ListOf(s);
    if (l && l->waiting && !RectIsEmpty(RectIntersection(reach, l->bounds))) FlushSurface(s);
}

void DrawListedSpan(Surface* s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    uint32_t* row = s->bits + static_cast<int64_t>(s->stride) * y;
    if (!ListOf(s)) {
        FillPixels(row + x0, static_cast<size_t>(x1 - x0), pixel);
        return;
    }
    // Only the pixels that differ are written and presented.
    int64_t a = x0;
    while (a < x1 && row[a] == pixel) ++a;
    if (a == x1) return;
    int64_t b = x1;
    while (row[b - 1] == pixel) --b;
    FillPixels(row + a, static_cast<size_t>(b - a), pixel);
    NoteWritten(s, y, a, b);
}

void DrawColumn(Surface* s, int64_t x, int64_t y0, int64_t y1, uint32_t pixel)
{
    // A row apart each: the rows ahead are asked for early, as each is most
    // likely in no cache.
    const int64_t ahead = 8, stride = s->stride;
    for (int64_t y = y0; y < std::min(y1, y0 + ahead); ++y) __builtin_prefetch(s->bits + stride * y + x, 1);
    for (int64_t y = y0; y < y1; ++y) {
        if (y + ahead < y1) __builtin_prefetch(s->bits + stride * (y + ahead) + x, 1);
        DrawSpan(s, y, x, x + 1, pixel);
    }
}

void FlushSurface(Surface* s)
{
    DisplayList* l = ListOf(s);
    if (!l || !l->waiting) return;
    l->waiting = false;
    StopWaiting(s);
    s->list = nullptr;  // the items paint plainly, and nothing of it is listed
    if (l->known)
        BuildChanged(s, l);
    else
        BuildAll(s, l);
    s->list = l;
    std::swap(l->now, l->then);
    ClearList(l->now);
    l->known = true;
}

void ReleaseSurface(Surface* s)
{
    if (s->list) Drop(s);
}

void FlushAllSurfaces()
{
    while (!Waiting().empty()) FlushSurface(Waiting().back());
}

void MarkDirty(Surface* s, const RECT& box)
{
    s->dirty = RectUnion(s->dirty, box);
    if (DisplayList* l = ListOf(s)) NoteChangedBox(l, box);
}

bool TakeChanges(Surface* s, std::vector<RECT>& rows)
{
    rows.clear();
    DisplayList* l = ListOf(s);
    if (!l) return false;
    for (int32_t y = l->changedTop; y < l->changedBottom; ++y) {
        RowSpan& c = l->changed[static_cast<size_t>(y)];
        if (c.left >= c.right) continue;
        rows.push_back(RECT{c.left, y, c.right, y + 1});
        c = RowSpan{0, 0};
    }
    l->changedTop = l->height;
    l->changedBottom = 0;
    return true;
}
