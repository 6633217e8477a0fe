// What the redraw benchmarks time: the program's own drawings into an
// off-screen 32-bit top-down DIB section; the C library's memset of the same
// pixels, the bound that memory sets; and GDI's own fill of them. The same
// source builds against our layer and, with MinGW, against the real
// <windows.h>, so that both time the same calls.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

enum class Drawing { Abacus, About, Fill, Memset };

struct DrawingCase {
    const char* name;
    Drawing drawing;
};

struct ClientSize {
    int width, height;
};

const DrawingCase DrawingCases[] = {
    {"abacus", Drawing::Abacus},  // ClearDrawingArea + RedrawAbacus, readout included
    {"about", Drawing::About},    // ClearDrawingArea + DrawAboutPage
    {"fill", Drawing::Fill},      // FillRect of the whole surface with the black brush
    {"memset", Drawing::Memset},  // the C library's memset of the surface's bytes
};

const ClientSize ClientSizes[] = {{800, 600}, {1920, 1080}, {3840, 2160}};

struct BenchSurface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap, oldPen, oldBrush;
    uint32_t* bits;
    int width, height;
};

// "abacus/800x600"
std::string CaseName(const DrawingCase& c, const ClientSize& size);

// What the program does once before it draws: pens, brushes, glyph index.
void StartDrawing();

bool OpenSurface(BenchSurface& s, const ClientSize& size);
void CloseSurface(BenchSurface& s);

// Points the program's drawing surface at `s` and sets the mixed bead state.
void PrepareCase(const DrawingCase& c, BenchSurface& s);
// One iteration: the whole drawing, finished (GdiFlush).
void DrawOnce(const DrawingCase& c, BenchSurface& s);

// FNV-1a over the pixels, to show that two builds drew the same picture.
uint64_t SurfaceHash(const BenchSurface& s);

inline size_t SurfaceBytes(const ClientSize& size) { return static_cast<size_t>(size.width) * size.height * 4; }
