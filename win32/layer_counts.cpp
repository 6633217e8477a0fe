#include "layer_counts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "gdi/gdi_counts.h"
#include "user/user_query.h"

namespace {

// Often enough for a sampler that waits a moment; rarely enough to cost
// nothing when counts change on every event (a leak).
const auto MinInterval = std::chrono::milliseconds(200);

LayerCounts lastWritten = {-1, -1, -1, -1, -1};
std::chrono::steady_clock::time_point lastWrite;

bool Same(const LayerCounts& a, const LayerCounts& b)
{
    return a.windows == b.windows && a.dcs == b.dcs && a.pens == b.pens && a.brushes == b.brushes &&
           a.bitmaps == b.bitmaps;
}

}  // namespace

LayerCounts CurrentLayerCounts()
{
    LayerCounts c = {};
    c.windows = WindowRecordCount();
    c.dcs = LiveDcCount();
    CountLiveObjects(&c.pens, &c.brushes, &c.bitmaps);
    return c;
}

std::string LayerCountsLine(const LayerCounts& c)
{
    char line[160];
    snprintf(line, sizeof line, "windows %d dcs %d pens %d brushes %d bitmaps %d", c.windows, c.dcs, c.pens,
             c.brushes, c.bitmaps);
    return line;
}

bool WriteLayerCounts(const char* path, const LayerCounts& counts)
{
    std::string temporary = std::string(path) + ".new";
    FILE* f = fopen(temporary.c_str(), "w");
    if (!f) return false;
    bool written = fprintf(f, "%s\n", LayerCountsLine(counts).c_str()) > 0;
    written = fclose(f) == 0 && written;
    return written && rename(temporary.c_str(), path) == 0;
}

void WriteLayerCountsWhenIdle()
{
    static const char* path = getenv("BUSOLKA_COUNTS_FILE");
    if (!path || !*path) return;
    LayerCounts now = CurrentLayerCounts();
    if (Same(now, lastWritten)) return;
    auto time = std::chrono::steady_clock::now();
    if (lastWritten.windows >= 0 && time - lastWrite < MinInterval) return;
    if (WriteLayerCounts(path, now)) lastWritten = now;
    lastWrite = time;
}
