#include "gdi/kept_shapes.h"

#include <algorithm>
#include <utility>

#include "gdi/deferred_fill.h"
#include "gdi/int_math.h"
#include "gdi/painter.h"

namespace {

// One multiply a word while the key is made, and splitmix64's finalizer at
// the end, so that keys that differ anywhere differ all over.
inline uint64_t MixIn(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9e3779b97f4a7c15u;
    return h ^ (h >> 32);
}

uint64_t Finish(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Both coordinates in one word; the high halves apart, which only shapes
// far off the surface have.
inline uint64_t MixInPoint(uint64_t h, int64_t x, int64_t y)
{
    h = MixIn(h, static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y));
    const int64_t highs = (x >> 32) | (y >> 32);
    if (highs != 0 && highs != -1) h = MixIn(MixIn(h, static_cast<uint64_t>(x >> 32)), static_cast<uint64_t>(y >> 32));
    return h;
}

// The minor coordinate of step i of a line with `a` major steps (see
// lines.cpp): ceil((2a*n0 + 2*dn*i - a) / (2a)).
int64_t MinorAt(int64_t n0, int64_t dn, int64_t a, int64_t i)
{
    const int64_t small = int64_t{1} << 30;
    if (n0 > -small && n0 < small && dn > -small && dn < small && a < small)
        return CeilDiv<int64_t>(2 * a * n0 + 2 * dn * i - a, 2 * a);
    return static_cast<int64_t>(CeilDiv<Int128>(static_cast<Int128>(2) * a * n0 + static_cast<Int128>(2) * dn * i - a,
                                                 static_cast<Int128>(2) * a));
}

// The pixels a line paints lie in this box (empty for a line of no length).
RECT LineBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t a = dx < 0 ? -dx : dx, b = dy < 0 ? -dy : dy;
    if (a == 0 && b == 0) return RECT{0, 0, 0, 0};
    const bool yMajor = b >= a;
    const int64_t m0 = yMajor ? y0 : x0, n0 = yMajor ? x0 : y0, dn = yMajor ? dx : dy;
    const int64_t steps = yMajor ? b : a, sm = (yMajor ? dy : dx) > 0 ? 1 : -1;
    const int64_t mEnd = m0 + sm * (steps - 1), nEnd = MinorAt(n0, dn, steps, steps - 1);
    const LONG mLo = ClampToInt32(std::min(m0, mEnd)), mHi = ClampToInt32(std::max(m0, mEnd) + 1);
    const LONG nLo = ClampToInt32(std::min(n0, nEnd)), nHi = ClampToInt32(std::max(n0, nEnd) + 1);
    return yMajor ? RECT{nLo, mLo, nHi, mHi} : RECT{mLo, nLo, mHi, nHi};
}

// The surface whose fill waits with nothing of it written yet: only there
// can a shape wait too.
SurfaceRows* KeepingRows(DeviceContext* dc)
{
    Surface* s = dc->surface;
    SurfaceRows* r = s ? s->rows : nullptr;
    if (!r || !r->waiting || r->builtEarly) return nullptr;
    return SameSurface(r, s) ? r : nullptr;
}

// Keeps a shape whose pixels lie in `box`, and reports them as painting
// would. False if it reaches outside the fill, where it is painted now.
bool Keep(DeviceContext* dc, SurfaceRows* r, ShapeLook look, uint32_t points, const RECT& box, const int64_t* xs,
          const int64_t* ys)
{
    const std::vector<RECT>& clip = DcClip(dc);
    RECT reach = {0, 0, 0, 0};
    for (const RECT& c : clip) reach = RectUnion(reach, RectIntersection(c, box));
    if (RectIsEmpty(reach)) return true;
    const RECT& b = r->bounds;
    if (reach.left < b.left || reach.top < b.top || reach.right > b.right || reach.bottom > b.bottom) return false;

    KeptShapes& kept = r->kept;
    uint32_t firstClip;
    const KeptShape* last = kept.shapes.empty() ? nullptr : &kept.shapes.back();
    // The clip, shared with the shape before when it is the same.
    if (last && last->clips == clip.size() &&
        std::equal(clip.begin(), clip.end(), kept.clips.begin() + last->firstClip, [](const RECT& p, const RECT& q) {
            return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
        })) {
        firstClip = last->firstClip;
    } else {
        firstClip = static_cast<uint32_t>(kept.clips.size());
        for (const RECT& c : clip) kept.clips.push_back(c);
    }
    const uint32_t firstCoord = static_cast<uint32_t>(kept.coords.size());
    for (uint32_t i = 0; i < points; ++i) kept.coords.push_back(xs[i]);
    for (uint32_t i = 0; i < points; ++i) kept.coords.push_back(ys[i]);
    // Everything that decides the shape's pixels goes into its key.
    uint64_t key = MixIn(look.polygon, uint64_t{look.fills} << 1 | uint64_t{look.outlines});
    key = MixIn(key, uint64_t{look.fillPixel} << 32 | look.linePixel);
    for (uint32_t i = 0; i < points; ++i) key = MixInPoint(key, xs[i], ys[i]);
    for (const RECT& c : clip) key = MixInPoint(MixInPoint(key, c.left, c.top), c.right, c.bottom);
    // Written in place: under the sanitizers a whole struct's copy is a
    // checked call, and shapes are kept by the thousand.
    kept.shapes.emplace_back();
    KeptShape& k = kept.shapes.back();
    k.look = look;
    k.firstCoord = firstCoord;
    k.points = points;
    k.firstClip = firstClip;
    k.clips = static_cast<uint32_t>(clip.size());
    k.key = Finish(MixIn(key, points));
    k.reach = reach;

    // What it paints is reported now, as a box in each clip rectangle.
    Painter p{dc->surface, &clip, 0, RECT{0, 0, 0, 0}};
    for (const RECT& c : clip) {
        const RECT part = RectIntersection(c, reach);
        if (!RectIsEmpty(part)) NotePainted(p, part);
    }
    EndPainting(p);
    return true;
}

void DrawShape(Surface* s, const KeptShape& k, const KeptShapes& kept, const std::vector<RECT>& clip)
{
    const int64_t* xs = kept.coords.data() + k.firstCoord;
    const int64_t* ys = xs + k.points;
    Painter p{s, &clip, 0, RECT{0, 0, 0, 0}};
    if (!k.look.polygon) {
        p.pixel = k.look.linePixel;
        PaintLine(p, xs[0], ys[0], xs[1], ys[1]);
        EndPainting(p);
        return;
    }
    if (k.look.fills) {
        p.pixel = k.look.fillPixel;
        PaintPolygonFill(p, xs, ys, static_cast<int>(k.points));
        EndPainting(p);
    }
    if (k.look.outlines) {
        Painter outline{s, &clip, k.look.linePixel, RECT{0, 0, 0, 0}};
        for (uint32_t i = 0; i < k.points; ++i) {
            const uint32_t j = (i + 1) % k.points;
            PaintLine(outline, xs[i], ys[i], xs[j], ys[j]);
        }
        EndPainting(outline);
    }
}

// Rows [top, bottom) of the surface that get the shapes' spans.
struct Band {
    int64_t top, bottom;
};

// Paints the shapes taken out of `r`, each on the rows of `bands` only (on
// all rows with no bands given), and gives `r` their memory back.
void DrawTaken(Surface* s, SurfaceRows* r, KeptShapes& taken, const std::vector<Band>* bands)
{
    static std::vector<RECT> clip;
    PaintQuietly(true);  // what they paint was reported when they were kept
    for (const KeptShape& k : taken.shapes) {
        clip.clear();
        const RECT* own = taken.clips.data() + k.firstClip;
        if (!bands) {
            clip.assign(own, own + k.clips);
        } else {
            for (uint32_t c = 0; c < k.clips; ++c)
                for (const Band& band : *bands) {
                    const int64_t top = std::max<int64_t>({band.top, own[c].top, k.reach.top});
                    const int64_t bottom = std::min<int64_t>({band.bottom, own[c].bottom, k.reach.bottom});
                    if (top < bottom)
                        clip.push_back(RECT{own[c].left, static_cast<LONG>(top), own[c].right, static_cast<LONG>(bottom)});
                }
            if (clip.empty()) continue;  // no row of it changed
        }
        DrawShape(s, k, taken, clip);
    }
    PaintQuietly(false);
    taken.shapes.clear();
    taken.coords.clear();
    taken.clips.clear();
    std::swap(taken, r->kept);
}

}  // namespace

bool KeepPolygon(DeviceContext* dc, const int64_t* xs, const int64_t* ys, int count)
{
    SurfaceRows* r = KeepingRows(dc);
    if (!r || count < 2) return false;
    ShapeLook look;
    look.polygon = true;
    look.fills = dc->brushFills;
    look.outlines = dc->penDraws;
    look.fillPixel = look.fills ? PixelOf(dc->brush->colour) : 0;
    look.linePixel = look.outlines ? PixelOf(dc->pen->colour) : 0;
    int64_t left = xs[0], top = ys[0], right = xs[0], bottom = ys[0];
    for (int i = 1; i < count; ++i) {
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    // The fill stops short of the right and bottom edges; the outline
    // passes every point but paints nothing when they are all one.
    RECT box = {0, 0, 0, 0};
    if (look.fills) box = RECT{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
    if (look.outlines && (left < right || top < bottom))
        box = RECT{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right + 1), ClampToInt32(bottom + 1)};
    if (!look.fills && !look.outlines) return true;
    return Keep(dc, r, look, static_cast<uint32_t>(count), box, xs, ys);
}

bool KeepLine(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    SurfaceRows* r = KeepingRows(dc);
    if (!r) return false;
    const ShapeLook look = {false, false, true, 0, PixelOf(dc->pen->colour)};
    const int64_t xs[] = {x0, x1}, ys[] = {y0, y1};
    return Keep(dc, r, look, 2, LineBox(x0, y0, x1, y1), xs, ys);
}

void DrawKeptShapes(Surface* s)
{
    SurfaceRows* r = s->rows;
    if (!r || r->kept.shapes.empty()) return;
    KeptShapes taken;
    std::swap(taken, r->kept);
    DrawTaken(s, r, taken, nullptr);
}

void DrawKeptShapesWhereChanged(Surface* s, SurfaceRows* r)
{
    KeptShapes& kept = r->kept;
    ShapesBefore& before = r->shapesBefore;
    if (kept.shapes.empty() && before.keys.empty()) return;
    const RECT& b = r->bounds;
    // Where a shape differs from the one in its place the last time, both
    // boxes may have changed. (With nothing known before, every row is drawn.)
    const auto damage = [r, &b](const RECT& box) {
        for (LONG y = box.top; y < box.bottom; ++y) SpanAdd(r->rows[static_cast<size_t>(y - b.top)].damage, box.left, box.right);
    };
    const size_t now = kept.shapes.size(), then = before.keys.size();
    if (!r->unknownBefore) {
        for (size_t k = 0; k < std::max(now, then); ++k) {
            if (k < now && k < then && kept.shapes[k].key == before.keys[k]) continue;
            if (k < now) damage(kept.shapes[k].reach);
            if (k < then) damage(before.reach[k]);
        }
    }
    before.keys.resize(now);
    before.reach.resize(now);
    for (size_t k = 0; k < now; ++k) {
        before.keys[k] = kept.shapes[k].key;
        before.reach[k] = kept.shapes[k].reach;
    }

    struct Saved {
        size_t row;
        uint64_t digest;
        uint32_t count;
        RowSpan drawn;
    };
    static std::vector<Saved> saved;
    static std::vector<Band> bands;
    saved.clear();
    bands.clear();
    for (size_t i = 0; i < r->rows.size(); ++i) {
        FillRow& f = r->rows[i];
        if (f.written) continue;
        if (HoldsItsPixels(r, f)) {
            f.written = true;
            continue;
        }
        // Painting the shapes adds their spans to what the row says was drawn
        // by itself; that stays as it was, for the next time.
        saved.push_back(Saved{i, f.digest, f.count, f.drawn});
        const int64_t y = b.top + static_cast<int64_t>(i);
        if (!bands.empty() && bands.back().bottom == y)
            bands.back().bottom = y + 1;
        else
            bands.push_back(Band{y, y + 1});
    }
    KeptShapes taken;
    std::swap(taken, kept);
    DrawTaken(s, r, taken, &bands);
    for (const Saved& v : saved) {
        FillRow& f = r->rows[v.row];
        f.digest = v.digest;
        f.count = v.count;
        f.drawn = v.drawn;
    }
}
