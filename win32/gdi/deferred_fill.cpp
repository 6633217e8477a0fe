#include "gdi/deferred_fill.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define BUSOLKA_STREAMING_STORES 1
#endif

namespace {

std::vector<Surface*>& Waiting()
{
    static auto* waiting = new std::vector<Surface*>;
    return *waiting;
}

// Rows the fill alone writes, with nothing known of them before, bypass the
// caches on a surface this large, as one large memset would, instead of
// filling them for nobody.
bool Streams(const Surface* s) { return int64_t{s->width} * s->height >= StreamedSurfaceMinimum; }

void StreamPixels(uint32_t* dst, size_t count, uint32_t pixel)
{
#ifdef BUSOLKA_STREAMING_STORES
    while (count && (reinterpret_cast<uintptr_t>(dst) & 15)) {
        *dst++ = pixel;
        --count;
    }
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), four);
    for (; i < count; ++i) dst[i] = pixel;
#else
    FillPixels(dst, count, pixel);
#endif
}

// A blend depends on what is under it: it goes into the digest as a span
// that is never drawn twice, so that its row does not match next time.
uint64_t Unrepeatable(uint64_t digest)
{
    static uint32_t blends = 0;
    return Digest(digest, -1, -1, ++blends);
}

void NoteChangedBox(SurfaceRows* r, const RECT& box)
{
    const RECT b = RectIntersection(box, RECT{0, 0, r->width, r->height});
    if (RectIsEmpty(b)) return;
    for (int64_t y = b.top; y < b.bottom; ++y) NoteChangedRun(r, y, b.left, b.right);
}

// The last record dropped, kept for the room of its buffers: a window being
// resized drops its record at every size, and the next one would otherwise
// grow every buffer again from nothing. A record of more than this many
// bytes of buffers is not kept, so that a window once huge does not keep its
// memory for a small size.
SurfaceRows* spare;
const size_t SpareRoomKept = size_t{1} << 20;

// Applies `f` to each buffer of two records, the same one of each.
template <typename F>
void ForEachBuffer(SurfaceRows& a, SurfaceRows& b, F f)
{
    f(a.changedBits, b.changedBits);
    f(a.changed, b.changed);
    f(a.rows, b.rows);
    f(a.log, b.log);
    f(a.scratch, b.scratch);
    f(a.chain, b.chain);
    f(a.kept.shapes, b.kept.shapes);
    f(a.kept.coords, b.kept.coords);
    f(a.kept.clips, b.kept.clips);
    f(a.shapesBefore.keys, b.shapesBefore.keys);
    f(a.shapesBefore.reach, b.shapesBefore.reach);
}

SurfaceRows* NewRows(Surface* s)
{
    SurfaceRows* r = new SurfaceRows{};
    if (spare) {
        // Only the room: everything else of the new record starts as new.
        ForEachBuffer(*r, *spare, [](auto& mine, auto& theirs) {
            theirs.clear();
            mine.swap(theirs);
        });
        delete spare;
        spare = nullptr;
    }
    r->bits = s->bits;
    r->width = s->width;
    r->height = s->height;
    r->stride = s->stride;
    r->known = r->waiting = r->builtEarly = false;
    r->changedTop = s->height;
    r->changedBottom = 0;
    r->bounds = RECT{0, 0, 0, 0};
    r->changedWords = static_cast<int>((s->width + WordBits - 1) / WordBits);
    r->changedBits.assign(static_cast<size_t>(s->height) * r->changedWords, 0);
    r->changed.assign(static_cast<size_t>(s->height), RowSpan{0, 0});
    // What the owner was told to present before the rows were recorded.
    if (!RectIsEmpty(s->dirty)) NoteChangedBox(r, s->dirty);
    s->rows = r;
    return r;
}

void Drop(Surface* s)
{
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), s), waiting.end());
    SurfaceRows* r = s->rows;
    s->rows = nullptr;
    size_t room = 0;
    ForEachBuffer(*r, *r, [&room](auto& buffer, auto&) { room += buffer.capacity() * sizeof(buffer[0]); });
    if (room > SpareRoomKept) {
        delete r;
        return;
    }
    delete spare;
    spare = r;
}

// The record of a surface, none when its pixels were replaced meanwhile.
SurfaceRows* RowsOf(Surface* s)
{
    if (s->rows && !SameSurface(s->rows, s)) Drop(s);
    return s->rows;
}

// The first index in [from, limit) whose bit is `set`, else limit.
int64_t NextBit(const BitWord* words, int64_t from, int64_t limit, bool set)
{
    while (from < limit) {
        const int64_t w = from / WordBits;
        BitWord bits = set ? words[w] : ~words[w];
        bits >>= (from % WordBits);
        if (bits) return std::min(limit, from + __builtin_ctz(bits));
        from = (w + 1) * WordBits;
    }
    return limit;
}

void SetBits(BitWord* words, int64_t from, int64_t to)
{
    while (from < to) {
        const int64_t offset = from % WordBits, n = std::min<int64_t>(WordBits - offset, to - from);
        const BitWord mask = (n == WordBits ? ~BitWord{0} : ((BitWord{1} << n) - 1)) << offset;
        words[from / WordBits] |= mask;
        from += n;
    }
}

void ClearBits(BitWord* words, RowSpan span)
{
    if (span.left >= span.right) return;
    const int64_t w0 = span.left / WordBits, w1 = (span.right + WordBits - 1) / WordBits;
    std::memset(words + w0, 0, sizeof(BitWord) * static_cast<size_t>(w1 - w0));
}

// A span written now, not recorded: `pixel` over [x0, x1) of row y, only
// where it differs, and what changed is recorded.
void WriteNow(SurfaceRows* r, uint32_t* row, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    int64_t a = x0;
    while (a < x1 && row[a] == pixel) ++a;
    if (a == x1) return;
    int64_t b = x1;
    while (row[b - 1] == pixel) --b;
    FillPixels(row + a, static_cast<size_t>(b - a), pixel);
    NoteChangedRun(r, y, a, b);
}

// Row i of the fill gets its pixels: the fill and what was drawn since, built
// in the scratch row and written over the part that may differ (or all of
// it, where nothing is known). The part is written, not compared first: the
// row is most likely in no cache, and reading it costs more than writing.
void BuildRow(Surface* s, SurfaceRows* r, size_t i, bool flushing)
{
    const int64_t y = r->bounds.top + static_cast<int64_t>(i);
    const int64_t x0 = r->bounds.left, count = r->bounds.right - r->bounds.left;
    uint32_t* row = s->bits + static_cast<int64_t>(s->stride) * y;
    FillRow& f = r->rows[i];
    const bool unknown = r->unknownBefore;
    f.written = true;
    if (!flushing) r->builtEarly = true;
    if (f.lastSpan < 0 && unknown) {
        if (flushing && Streams(s))
            StreamPixels(row + x0, static_cast<size_t>(count), r->pixel);
        else
            FillPixels(row + x0, static_cast<size_t>(count), r->pixel);
        NoteChangedRun(r, y, x0, x0 + count);
        return;
    }
    // The spans of the row, in the order drawn.
    std::vector<int32_t>& chain = r->chain;
    chain.clear();
    for (int32_t k = f.lastSpan; k >= 0; k = r->log[k].previous) chain.push_back(k);
    if (unknown) {
        // Nothing to compare with: the row itself is built, in the cache.
        FillPixels(row + x0, static_cast<size_t>(count), r->pixel);
        for (size_t c = chain.size(); c-- > 0;) {
            const DrawnSpan& d = r->log[chain[c]];
            FillPixels(row + d.left, static_cast<size_t>(d.right - d.left), d.pixel);
        }
        NoteChangedRun(r, y, x0, x0 + count);
        return;
    }
    // Only what was drawn over the row, this time or the last, can differ
    // from the fill. Where kept shapes were is only known when all is written.
    RowSpan part = f.drawn;
    if (f.drawnBefore.left < f.drawnBefore.right) SpanAdd(part, f.drawnBefore.left, f.drawnBefore.right);
    if (f.damage.left < f.damage.right) SpanAdd(part, f.damage.left, f.damage.right);
    if (!flushing && !r->shapesBefore.keys.empty()) part = RowSpan{r->bounds.left, r->bounds.right};
    if (part.left >= part.right) return;
    uint32_t* built = r->scratch.data();  // from x0
    FillPixels(built + (part.left - x0), static_cast<size_t>(part.right - part.left), r->pixel);
    for (size_t c = chain.size(); c-- > 0;) {
        const DrawnSpan& d = r->log[chain[c]];
        FillPixels(built + (d.left - x0), static_cast<size_t>(d.right - d.left), d.pixel);
    }
    std::memcpy(row + part.left, built + (part.left - x0), sizeof(uint32_t) * static_cast<size_t>(part.right - part.left));
    NoteChangedRun(r, y, part.left, part.right);
}

bool InFillRows(const SurfaceRows* r, int64_t y) { return y >= r->bounds.top && y < r->bounds.bottom; }

void WriteAllRows(Surface* s, SurfaceRows* r)
{
    for (size_t i = 0; i < r->rows.size(); ++i) {
        if (!r->rows[i].written) BuildRow(s, r, i, false);
        r->rows[i].lastSpan = -1;
    }
    r->log.clear();
}

// What is drawn over a row of the fill: logged while the fill waits, and
// written if the row is; once the fill is written, written and digested.
void Record(Surface* s, SurfaceRows* r, int64_t y, int64_t x0, int64_t x1, uint32_t pixel, uint32_t* row)
{
    FillRow& f = r->rows[static_cast<size_t>(y - r->bounds.top)];
    if (!r->waiting) {
        WriteNow(r, row, y, x0, x1, pixel);
        f.digestBefore = Digest(f.digestBefore, x0, x1, pixel);
        ++f.countBefore;
        SpanAdd(f.drawnBefore, x0, x1);
        return;
    }
    if (!f.written && r->log.size() >= LoggedSpansKept) WriteAllRows(s, r);
    if (f.written) {
        f.digest = Digest(f.digest, x0, x1, pixel);
        ++f.count;
        SpanAdd(f.drawn, x0, x1);
        WriteNow(r, row, y, x0, x1, pixel);
        return;
    }
    LogSpan(r, f, x0, x1, pixel);
}

}  // namespace

bool FillWaits(const Surface* s, const std::vector<RECT>& rects, int64_t area)
{
    if (rects.size() != 1) return false;
    // A clear of a window: what it wrote last time is known. A bitmap's fill
    // is written at once, whatever its size: with nothing known of the last
    // time, building its rows from the log cost more than the writes saved
    // (the abacus into a 3840x2160 bitmap, 1.79 ms waiting, 1.58 ms not).
    const SurfaceRows* r = s->rows;
    return r && area * 2 >= int64_t{s->width} * s->height;
}

void DeferFill(Surface* s, const std::vector<RECT>& rects, uint32_t pixel)
{
    FlushSurface(s);
    if (rects.empty()) return;
    SurfaceRows* r = RowsOf(s);
    if (!r) r = NewRows(s);  // its pixels were replaced meanwhile
    const RECT& b = rects.front();
    const bool same = r->known && r->pixel == pixel && b.left == r->bounds.left && b.top == r->bounds.top &&
                      b.right == r->bounds.right && b.bottom == r->bounds.bottom;
    if (!same) {
        r->bounds = b;
        r->pixel = pixel;
        r->rows.assign(static_cast<size_t>(b.bottom - b.top), FillRow{0, 0, -1, {0, 0}, 0, 0, {0, 0}, false, {0, 0}});
        r->scratch.resize(static_cast<size_t>(b.right - b.left));
    }
    r->unknownBefore = !same;
    r->builtEarly = false;
    r->known = true;
    r->waiting = true;
    Waiting().push_back(s);
}

void DrawRecordedSpan(Surface* s, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    SurfaceRows* r = s->rows;
    uint32_t* row = s->bits + static_cast<int64_t>(s->stride) * y;
    if (!InFillRows(r, y) || (!r->known && !r->waiting)) {
        WriteNow(r, row, y, x0, x1, pixel);
        return;
    }
    // The parts beside the fill are only written.
    if (x0 < r->bounds.left) {
        WriteNow(r, row, y, x0, std::min<int64_t>(x1, r->bounds.left), pixel);
        x0 = r->bounds.left;
    }
    if (x1 > r->bounds.right) {
        WriteNow(r, row, y, std::max<int64_t>(x0, r->bounds.right), x1, pixel);
        x1 = r->bounds.right;
    }
    if (x0 < x1) Record(s, r, y, x0, x1, pixel, row);
}

void DrawColumn(Surface* s, int64_t x, int64_t y0, int64_t y1, uint32_t pixel)
{
    SurfaceRows* r = s->rows;
    const int64_t ahead = 8;
    const int64_t stride = s->stride;
    if (r && (x < r->bounds.left || x >= r->bounds.right)) {
        // Beside the fill every row is written now, where it differs: an
        // outline around the clear, most often as it was.
        uint32_t* p = s->bits + stride * y0 + x;
        for (int64_t y = y0; y < y1; ++y, p += stride) {
            if (y + ahead < y1) __builtin_prefetch(p + stride * ahead, 1);
            if (*p == pixel) continue;
            *p = pixel;
            NoteChangedRun(r, y, x, x + 1);
        }
        return;
    }
    if (r && r->waiting && x >= r->bounds.left && x < r->bounds.right) {
        // The rows inside the fill are logged, without a test of the log's room for each.
        const int64_t top = std::max<int64_t>(y0, r->bounds.top), bottom = std::min<int64_t>(y1, r->bounds.bottom);
        if (top < bottom && r->log.size() + static_cast<size_t>(bottom - top) <= LoggedSpansKept) {
            if (y0 < top) DrawColumn(s, x, y0, top, pixel);
            for (int64_t y = top; y < bottom; ++y) {
                FillRow& f = r->rows[static_cast<size_t>(y - r->bounds.top)];
                if (!f.written)
                    LogSpan(r, f, x, x + 1, pixel);
                else
                    DrawSpan(s, y, x, x + 1, pixel);
            }
            if (bottom < y1) DrawColumn(s, x, bottom, y1, pixel);
            return;
        }
    }
    // Written now, a row apart each: the rows ahead are asked for early, as
    // each is most likely in no cache.
    for (int64_t y = y0; y < std::min(y1, y0 + ahead); ++y) __builtin_prefetch(s->bits + stride * y + x, 1);
    for (int64_t y = y0; y < y1; ++y) {
        if (y + ahead < y1) __builtin_prefetch(s->bits + stride * (y + ahead) + x, 1);
        DrawSpan(s, y, x, x + 1, pixel);
    }
}

void BeginBlendRow(Surface* s, int64_t y, int64_t x0, int64_t x1)
{
    SurfaceRows* r = s->rows;
    if (!r || !InFillRows(r, y) || x1 <= r->bounds.left || x0 >= r->bounds.right) return;
    SettleFillRow(s, y);
    FillRow& f = r->rows[static_cast<size_t>(y - r->bounds.top)];
    uint64_t& digest = r->waiting ? f.digest : f.digestBefore;
    digest = Unrepeatable(digest);
    SpanAdd(r->waiting ? f.drawn : f.drawnBefore, std::max<int64_t>(x0, r->bounds.left),
            std::min<int64_t>(x1, r->bounds.right));
}

void SettleFillRow(Surface* s, int64_t y)
{
    SurfaceRows* r = s->rows;
    if (!r || !r->waiting || !InFillRows(r, y)) return;
    DrawKeptShapes(s);
    const size_t i = static_cast<size_t>(y - r->bounds.top);
    if (!r->rows[i].written) BuildRow(s, r, i, false);
}

void NoteChangedRun(SurfaceRows* r, int64_t y, int64_t left, int64_t right)
{
    SpanAdd(r->changed[y], left, right);
    SetBits(&r->changedBits[static_cast<size_t>(y) * r->changedWords], left, right);
    if (y < r->changedTop) r->changedTop = static_cast<int32_t>(y);
    if (y >= r->changedBottom) r->changedBottom = static_cast<int32_t>(y + 1);
}

void RecordWindowSurface(Surface* s)
{
    if (!s->bits || s->width <= 0 || s->height <= 0 || RowsOf(s)) return;
    NewRows(s);
}

void FlushSurface(Surface* s)
{
    SurfaceRows* r = RowsOf(s);
    if (!r) return;
    if (r->waiting) {
        DrawKeptShapesWhereChanged(s, r);
        for (size_t i = 0; i < r->rows.size(); ++i) {
            FillRow& f = r->rows[i];
            if (!f.written && !HoldsItsPixels(r, f)) BuildRow(s, r, i, true);
            f = FillRow{0, 0, -1, {0, 0}, f.digest, f.count, f.drawn, false, {0, 0}};
        }
        r->log.clear();
#ifdef BUSOLKA_STREAMING_STORES
        _mm_sfence();  // streamed stores are seen before anything after them
#endif
        r->waiting = false;
        auto& waiting = Waiting();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), s), waiting.end());
    }
}

void ReleaseSurface(Surface* s)
{
    if (s->rows) Drop(s);
}

void SettleAllFills()
{
    while (!Waiting().empty()) FlushSurface(Waiting().back());
}

void MarkDirty(Surface* s, const RECT& box)
{
    s->dirty = RectUnion(s->dirty, box);
    if (SurfaceRows* r = RowsOf(s)) NoteChangedBox(r, box);
}

bool TakeChanges(Surface* s, std::vector<RECT>& rows)
{
    rows.clear();
    SurfaceRows* r = RowsOf(s);
    if (!r) return false;
    for (int32_t y = r->changedTop; y < r->changedBottom; ++y) {
        RowSpan& c = r->changed[y];
        if (c.left >= c.right) continue;
        BitWord* words = &r->changedBits[static_cast<size_t>(y) * r->changedWords];
        // Runs of changed pixels; those a few pixels apart go together.
        const int64_t near = 16;
        RECT* open = nullptr;
        for (int64_t x = c.left; x < c.right;) {
            const int64_t from = NextBit(words, x, c.right, true);
            if (from >= c.right) break;
            const int64_t to = NextBit(words, from, c.right, false);
            if (open && from - open->right <= near) {
                open->right = static_cast<LONG>(to);
            } else {
                rows.push_back(RECT{static_cast<LONG>(from), y, static_cast<LONG>(to), y + 1});
                open = &rows.back();
            }
            x = to;
        }
        ClearBits(words, c);
        c = RowSpan{0, 0};
    }
    r->changedTop = r->height;
    r->changedBottom = 0;
    return true;
}
