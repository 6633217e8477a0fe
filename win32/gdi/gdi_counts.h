// What GDI holds, for the layer's leak counts (layer_counts.h).
#pragma once

// Device contexts, and pens, brushes and bitmaps, that are live; stock
// objects not included.
int LiveDcCount();
void CountLiveObjects(int* pens, int* brushes, int* bitmaps);
