// What the layer holds, for finding leaks from outside a running program:
// window records, device contexts and GDI objects by kind.
//
// With BUSOLKA_COUNTS_FILE set, the file is rewritten as one line
//   windows N dcs N pens N brushes N bitmaps N
// when the program's loop goes idle and the counts changed, at most five
// times a second (a change seen sooner is written at a later idle).
#pragma once
#include <string>

struct LayerCounts {
    int windows;  // records, live or destroyed and not yet freed
    int dcs;
    int pens, brushes, bitmaps;  // stock objects not included
};

LayerCounts CurrentLayerCounts();
std::string LayerCountsLine(const LayerCounts& counts);
// Writes the line to `path` whole (through a file renamed over it).
bool WriteLayerCounts(const char* path, const LayerCounts& counts);
// Called by GetMessage before it waits.
void WriteLayerCountsWhenIdle();
