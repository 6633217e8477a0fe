// The clear of a window (a brush fill of at least half its surface) is
// recorded rather than written, and so is what is drawn over its rows while
// it waits: spans of one colour, in the order drawn, in one log, and lines
// and polygons as shapes (gdi/kept_shapes.h). When the surface is flushed
// each row is built once, from the fill and its spans, in a buffer that stays
// in the cache, and written where it may differ; a blend or a read of a row
// builds it then. The pixels are the same as if the fill had been written
// first.
//
// Each row also keeps a digest of its spans. At the next identical fill a row
// whose spans come out the same holds the right pixels already, and is not
// touched at all. The record also keeps which pixels may have changed since
// the window took the changes, so that the present looks only at them.
// Bitmaps have no record: their owner may write their bits, and with nothing
// known of the last time, waiting only costs.
#pragma once
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/kept_shapes.h"
#include "gdi/painter.h"

// [left, right) of one row; empty when left >= right.
struct RowSpan {
    int32_t left;
    int32_t right;
};

inline void SpanAdd(RowSpan& s, int64_t left, int64_t right)
{
    if (s.left >= s.right) {
        s.left = static_cast<int32_t>(left);
        s.right = static_cast<int32_t>(right);
        return;
    }
    if (left < s.left) s.left = static_cast<int32_t>(left);
    if (right > s.right) s.right = static_cast<int32_t>(right);
}

// One span of one colour drawn over a row of the fill, and the one before
// it on the same row (-1 for none).
struct DrawnSpan {
    int32_t left;
    int32_t right;
    uint32_t pixel;
    int32_t previous;
};

// A row of the fill: what was drawn over it since the fill came, and what
// had been when the last one was written.
struct FillRow {
    uint64_t digest;
    uint32_t count;
    int32_t lastSpan;  // in the log, -1 for none
    RowSpan drawn;     // all that was drawn over it
    uint64_t digestBefore;
    uint32_t countBefore;
    RowSpan drawnBefore;
    bool written;    // its pixels are the fill and its spans
    RowSpan damage;  // where kept shapes may have changed it, when it is written
};

// Rows of one bit a pixel.
using BitWord = uint32_t;
const int64_t WordBits = 32;

struct SurfaceRows {
    // The surface as it was recorded: other bits or another size mean other pixels.
    uint32_t* bits;
    int width, height, stride;

    // Per row, the pixels painting changed since TakeChanges, one bit each,
    // and the span that holds them.
    std::vector<BitWord> changedBits;
    std::vector<RowSpan> changed;
    int changedWords;
    int32_t changedTop, changedBottom;

    // The last large fill: one rectangle `bounds` of `pixel`. Its rows hold
    // the fill and what their digestBefore stands for, if `known`.
    RECT bounds;
    uint32_t pixel;
    bool known;
    bool waiting;
    bool unknownBefore;  // the pixels under the waiting fill are not known
    bool builtEarly;     // a row was written before the fill: shapes are painted at once
    // Span digests and `drawn` stand for what was painted apart from the
    // shapes that `kept` painted (shapesBefore).
    std::vector<FillRow> rows;     // from bounds.top
    std::vector<DrawnSpan> log;    // drawn over the waiting fill
    std::vector<uint32_t> scratch;  // one row being built
    std::vector<int32_t> chain;     // the spans of one row, while it is built
    KeptShapes kept;                // drawn over the waiting fill, not yet painted
    ShapesBefore shapesBefore;      // the shapes last painted from `kept`
};

// Whether the record is of these pixels: other bits or another size mean
// the owner replaced them.
inline bool SameSurface(const SurfaceRows* r, const Surface* s)
{
    return r->bits == s->bits && r->width == s->width && r->height == s->height && r->stride == s->stride;
}

// A row of the waiting fill drawn as at the last one, with no kept shape
// changed over it, holds its pixels already.
inline bool HoldsItsPixels(const SurfaceRows* r, const FillRow& f)
{
    return !r->unknownBefore && f.count == f.countBefore && f.digest == f.digestBefore && f.damage.left >= f.damage.right;
}

// The digest of a row's spans, span by span (a 64-bit mix, as in splitmix64):
// rows drawn alike come out alike, and rows drawn otherwise all but surely not.
inline uint64_t Digest(uint64_t digest, int64_t left, int64_t right, uint32_t pixel)
{
    uint64_t z = digest ^ (static_cast<uint64_t>(static_cast<uint32_t>(left)) << 32 | static_cast<uint32_t>(right));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z ^= pixel;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Spans logged over a waiting fill, at most (16 MB): past this every row is
// written, and what follows is written as it comes.
const size_t LoggedSpansKept = size_t{1} << 20;

// On a surface of at least this many pixels (16 MB), rows that the fill alone
// writes bypass the caches; a smaller one stays in them.
const int64_t StreamedSurfaceMinimum = int64_t{4} << 20;

// Whether a brush fill of `area` pixels in `rects` waits on `surface`.
bool FillWaits(const Surface* surface, const std::vector<RECT>& rects, int64_t area);
void DeferFill(Surface* surface, const std::vector<RECT>& rects, uint32_t pixel);
// FlushSurface (gdi/surface.h) writes what of a surface's fill still waits,
// ReleaseSurface drops it; GdiFlush writes every surface's.
void SettleAllFills();
// A window DC was opened over the surface: start recording its rows.
void RecordWindowSurface(Surface* surface);

void NoteChangedRun(SurfaceRows* r, int64_t y, int64_t left, int64_t right);

// Draws [x0, x1) of row y, already clipped, on a recorded surface.
void DrawRecordedSpan(Surface* surface, int64_t y, int64_t x0, int64_t x1, uint32_t pixel);

// Logs [x0, x1), drawn over row f of the waiting fill, into its digest and
// the log; a span that continues the last one logged, on the same row and in
// the same colour, widens it instead.
inline void LogSpan(SurfaceRows* r, FillRow& f, int64_t x0, int64_t x1, uint32_t pixel)
{
    f.digest = Digest(f.digest, x0, x1, pixel);
    ++f.count;
    SpanAdd(f.drawn, x0, x1);
    std::vector<DrawnSpan>& log = r->log;
    if (f.lastSpan >= 0 && static_cast<size_t>(f.lastSpan) + 1 == log.size()) {
        DrawnSpan& last = log.back();
        if (last.pixel == pixel && (last.right == x0 || last.left == x1)) {
            if (last.right == x0)
                last.right = static_cast<int32_t>(x1);
            else
                last.left = static_cast<int32_t>(x0);
            return;
        }
    }
    log.push_back(DrawnSpan{static_cast<int32_t>(x0), static_cast<int32_t>(x1), pixel, f.lastSpan});
    f.lastSpan = static_cast<int32_t>(log.size() - 1);
}

// Draws [x0, x1) of row y in one colour, already clipped. Most of what is
// drawn lies inside a waiting fill's rows: it is logged here, inline.
inline void DrawSpan(Surface* surface, int64_t y, int64_t x0, int64_t x1, uint32_t pixel)
{
    SurfaceRows* r = surface->rows;
    uint32_t* row = surface->bits + static_cast<int64_t>(surface->stride) * y;
    if (!r) {
        FillPixels(row + x0, static_cast<size_t>(x1 - x0), pixel);
        return;
    }
    const RECT& b = r->bounds;
    if (r->waiting && y >= b.top && y < b.bottom && x0 >= b.left && x1 <= b.right && r->log.size() < LoggedSpansKept) {
        FillRow& f = r->rows[static_cast<size_t>(y - b.top)];
        if (!f.written) {
            LogSpan(r, f, x0, x1, pixel);
            return;
        }
    }
    DrawRecordedSpan(surface, y, x0, x1, pixel);
}

// Draws column x of rows [y0, y1), already clipped: a steep line's pixels.
void DrawColumn(Surface* surface, int64_t x, int64_t y0, int64_t y1, uint32_t pixel);

// Before blending over [x0, x1) of row y, which reads what is there: the row
// is written, and will not match next time.
void BeginBlendRow(Surface* surface, int64_t y, int64_t x0, int64_t x1);
// Before reading a pixel of row y.
void SettleFillRow(Surface* surface, int64_t y);
