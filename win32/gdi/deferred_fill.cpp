#include "gdi/deferred_fill.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>
#define BUSOLKA_STREAMING_STORES 1
#endif

#include "gdi/painter.h"

namespace {

std::vector<Surface*>& Waiting()
{
    static auto* waiting = new std::vector<Surface*>;
    return *waiting;
}

// Rows still waiting at the end have nothing drawn over them: on a surface
// this large they bypass the caches, as one large memset would, instead of
// filling them for nobody.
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

void WriteRow(Surface* s, DeferredFill* f, int64_t y, bool last = false)
{
    uint32_t* row = s->bits + static_cast<int64_t>(s->stride) * y;
    for (const RECT& r : f->rects)
        if (y >= r.top && y < r.bottom) {
            if (last)
                StreamPixels(row + r.left, static_cast<size_t>(r.right - r.left), f->pixel);
            else
                FillPixels(row + r.left, static_cast<size_t>(r.right - r.left), f->pixel);
        }
    const size_t i = static_cast<size_t>(y - f->bounds.top);
    // The pixels drawn over the row while it waited, in the order drawn.
    const KeptPixel* kept = &f->kept[i * KeptPixelsPerRow];
    for (int k = 0; k < f->keptCount[i]; ++k) row[kept[k].x] = kept[k].pixel;
    f->rowWritten[i] = 1;
}

void Drop(Surface* s)
{
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), s), waiting.end());
    delete s->deferred;
    s->deferred = nullptr;
}

}  // namespace

void DeferFill(Surface* s, const std::vector<RECT>& rects, uint32_t pixel)
{
    FlushSurface(s);
    if (rects.empty()) return;
    DeferredFill* f = new DeferredFill;
    f->rects = rects;
    f->bounds = RECT{0, 0, 0, 0};
    f->pixel = pixel;
    for (const RECT& r : rects) f->bounds = RectUnion(f->bounds, r);
    const size_t rows = static_cast<size_t>(f->bounds.bottom - f->bounds.top);
    f->rowWritten.assign(rows, 0);
    f->keptCount.assign(rows, 0);
    f->kept.resize(rows * KeptPixelsPerRow);
    s->deferred = f;
    Waiting().push_back(s);
}

void SettleFillRow(Surface* s, int64_t y, int64_t x0, int64_t x1)
{
    DeferredFill* f = s->deferred;
    if (y < f->bounds.top || y >= f->bounds.bottom || x1 <= f->bounds.left || x0 >= f->bounds.right) return;
    if (!f->rowWritten[y - f->bounds.top]) WriteRow(s, f, y);
}

bool KeepPixelOverFill(Surface* s, int64_t y, int64_t x, uint32_t pixel)
{
    DeferredFill* f = s->deferred;
    if (y < f->bounds.top || y >= f->bounds.bottom || x < f->bounds.left || x >= f->bounds.right) return false;
    const size_t i = static_cast<size_t>(y - f->bounds.top);
    if (f->rowWritten[i]) return false;
    if (f->keptCount[i] == KeptPixelsPerRow) {
        WriteRow(s, f, y);
        return false;
    }
    f->kept[i * KeptPixelsPerRow + f->keptCount[i]++] = KeptPixel{static_cast<int32_t>(x), pixel};
    return true;
}

void FlushSurface(Surface* s)
{
    DeferredFill* f = s->deferred;
    if (!f) return;
    for (int64_t y = f->bounds.top; y < f->bounds.bottom; ++y)
        if (!f->rowWritten[y - f->bounds.top]) WriteRow(s, f, y, true);
#ifdef BUSOLKA_STREAMING_STORES
    _mm_sfence();  // streamed stores are seen before anything after them
#endif
    Drop(s);
}

void ReleaseSurface(Surface* s)
{
    if (s->deferred) Drop(s);
}

void SettleAllFills()
{
    while (!Waiting().empty()) FlushSurface(Waiting().back());
}
