// A window's clear waits, and what is drawn over it is kept until the
// window's pixels are wanted; the next frame rebuilds only where it differs
// from the last. Whatever is drawn, in whatever order and over however many
// frames, the pixels the window presents must be those of drawing at once,
// which GDI does on a DIB section. Each case paints its frames on a window
// of the layer (headless) and on a DIB, and compares after every frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "backend/composed_desktop.h"
#include "layer_fixture.h"
#include "reference_dib.h"
#include "theme/ui_text.h"
#include "user/surface.h"

namespace {

const int Width = 2100, Height = 1500;
const DWORD Style = WS_OVERLAPPEDWINDOW;

using Paint = std::function<void(HDC)>;

const Paint* painting;

LRESULT CALLBACK PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (painting) (*painting)(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window of the layer whose client area is Width x Height.
struct TestWindow {
    HWND hwnd;

    TestWindow()
    {
        UseHeadlessLayer();
        RECT outer = {0, 0, Width, Height};
        AdjustWindowRectEx(&outer, Style, FALSE, 0);
        hwnd = CreateWindowExA(0, TestWindowClass("DeferredFillTest", PaintProc), "", Style, 0, 0,
                               outer.right - outer.left, outer.bottom - outer.top, NULL, NULL, NULL, NULL);
        ShowWindow(hwnd, SW_SHOW);
        DrainMessages();
        RECT client;
        GetClientRect(hwnd, &client);
        EXPECT_TRUE(client.right == Width && client.bottom == Height) << client.right << "x" << client.bottom;
    }
    ~TestWindow()
    {
        DestroyWindow(hwnd);
        DrainMessages();
    }

    DesktopWindow* Own() const
    {
        for (DesktopWindow* dw : desktop.windows)
            if (dw->hwnd == hwnd) return dw;
        return nullptr;
    }

    // The whole client area painted, or the parts given, then presented.
    void Frame(const Paint& paint, const std::vector<RECT>& parts = {})
    {
        if (parts.empty()) InvalidateRect(hwnd, NULL, FALSE);
        for (const RECT& r : parts) InvalidateRect(hwnd, &r, FALSE);
        painting = &paint;
        UpdateWindow(hwnd);
        painting = nullptr;
        PresentAllWindows();
    }

    std::vector<uint32_t> Presented() const
    {
        const DesktopWindow* dw = Own();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < Height; ++y)
            pixels.insert(pixels.end(), &dw->shown[static_cast<size_t>(y) * dw->fbWidth],
                          &dw->shown[static_cast<size_t>(y) * dw->fbWidth + Width]);
        return pixels;
    }
};

// The reference: the same frames drawn at once on a DIB section, white at
// first as a window's new framebuffer is.
struct Bitmap : ReferenceDib {
    Bitmap() : ReferenceDib(Width, Height, 0xFFFFFFu) {}
    void Frame(const Paint& paint) { Draw(paint); }
    // Clipped to parts, which a DC here cannot be given: painted whole on a
    // copy, whose pixels are taken inside them (each pixel GDI paints
    // depends only on that pixel before).
    void Frame(const Paint& paint, const std::vector<RECT>& parts)
    {
        Bitmap copy;
        std::copy(bits, bits + Width * Height, copy.bits);
        copy.Frame(paint);
        GdiFlush();
        for (const RECT& r : parts)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) bits[y * Width + x] = copy.bits[y * Width + x];
    }
    std::vector<uint32_t> Pixels() const { return std::vector<uint32_t>(bits, bits + Width * Height); }
};

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

// The clear: Rectangle(10, 20, 2095, 1490) with a black brush and no pen,
// then a red pen and a blue brush for what follows.
Paint Cleared(Paint after)
{
    return [after](HDC dc) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 10, 20, 2095, 1490);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        after(dc);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    };
}

// A line in a pen of its own colour.
void LineIn(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, x0, y0, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

TEST(DeferredFill, WhatAWindowPresentsIsWhatDrawingAtOnceGives)
{
    const Paint nothing = Cleared([](HDC) {});
    const auto spans = [](COLORREF second) {
        return Cleared([second](HDC dc) {
            LineIn(dc, RGB(0, 200, 0), 100, 300, 200, 300);
            LineIn(dc, second, 200, 300, 260, 300);  // touches the first on its right
            LineIn(dc, second, 99, 301, 40, 301);
            LineIn(dc, RGB(0, 200, 0), 40, 301, 20, 301);  // touches the last on its left
        });
    };
    const auto boxIn = [](COLORREF colour, int right = 540) {
        return Cleared([colour, right](HDC dc) {
            HBRUSH brush = CreateSolidBrush(colour);
            const RECT box = {500, 400, right, 410};
            FillRect(dc, &box, brush);
            DeleteObject(brush);
        });
    };
    const auto polygonIn = [](COLORREF fill) {
        return Cleared([fill](HDC dc) {
            HBRUSH brush = CreateSolidBrush(fill);
            HGDIOBJ old = SelectObject(dc, brush);
            const POINT body[] = {{300, 600}, {340, 580}, {380, 600}, {340, 620}};
            Polygon(dc, body, 4);
            SelectObject(dc, old);
            DeleteObject(brush);
        });
    };
    const struct {
        const char* what;
        std::vector<Paint> frames;
    } cases[] = {
        {"nothing over the clear", {nothing, nothing}},
        {"upright lines across every row, then spans", {Cleared([](HDC dc) {
             Line(dc, 10, 15, 10, 1495);
             Line(dc, 2094, 1495, 2094, 15);
             for (int y = 40; y < 1480; y += 137) Line(dc, 0, y, Width, y);
         })}},
        {"many single pixels on a row, then a span over them", {Cleared([](HDC dc) {
             for (int x = 30; x < 60; x += 3) Line(dc, x, 100, x + 1, 100);
             Line(dc, 0, 100, 5, 100);
         })}},
        {"one pixel drawn twice over a waiting row", {Cleared([](HDC dc) {
             Line(dc, 50, 40, 50, 60);
             SelectObject(dc, GetStockObject(WHITE_PEN));
             Line(dc, 50, 50, 50, 55);
         })}},
        {"steep and shallow lines, then a polygon over them", {Cleared([](HDC dc) {
             Line(dc, 12, 25, 2090, 1480);
             Line(dc, 2090, 30, 20, 1485);
             const POINT body[] = {{40, 150}, {1200, 120}, {2080, 1200}, {120, 1460}};
             Polygon(dc, body, 4);
         })}},
        {"a second large fill while the first waits", {Cleared([](HDC dc) {
             Line(dc, 100, 10, 100, 1490);
             Rectangle(dc, 5, 8, 2098, 1499);
             Line(dc, 20, 150, 2000, 150);
         })}},
        {"UI text blended over waiting rows", {Cleared([](HDC dc) {
             DrawUiTextInDc(dc, 30, 60, "Закончить работу?", RGB(255, 255, 0));
             Line(dc, 20, 55, 200, 55);
         })}},
        {"a large FillRect while the fill waits", {Cleared([](HDC dc) {
             Line(dc, 100, 10, 100, 1490);
             RECT r = {3, 7, 2097, 1496};
             FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
             Line(dc, 20, 150, 2000, 150);
         })}},
        {"a pixel read in the middle", {Cleared([](HDC dc) {
             Line(dc, 70, 30, 70, 1400);
             EXPECT_EQ(GetPixel(dc, 150, 150), RGB(0, 0, 0));
             EXPECT_EQ(GetPixel(dc, 70, 150), RGB(255, 0, 0));
             Line(dc, 60, 150, 80, 150);
         })}},
        // Spans that touch on a row, one after the other, are one span only
        // where they have one colour.
        {"touching spans of two colours on a row", {spans(RGB(250, 250, 0)), spans(RGB(0, 200, 0))}},
        // A row drawn as last time holds its pixels; drawn in another colour, it does not.
        {"the same box in another colour next frame", {boxIn(RGB(255, 0, 0)), boxIn(RGB(0, 0, 255)),
                                                        boxIn(RGB(255, 0, 0)), boxIn(RGB(255, 0, 1))}},
        {"the same box a pixel wider next frame", {boxIn(RGB(255, 0, 0)), boxIn(RGB(255, 0, 0), 541),
                                                    boxIn(RGB(255, 0, 0))}},
        {"the same polygon filled in another colour next frame", {polygonIn(RGB(0, 200, 0)), polygonIn(RGB(250, 250, 0))}},
        {"the same line in another colour next frame", {Cleared([](HDC dc) { LineIn(dc, RGB(0, 200, 0), 30, 500, 900, 520); }),
                                                        Cleared([](HDC dc) { LineIn(dc, RGB(0, 201, 0), 30, 500, 900, 520); })}},
    };
    TestWindow window;
    for (const auto& c : cases) {
        Bitmap bitmap;
        // Each case starts from white, as the reference does.
        window.Frame([](HDC dc) {
            RECT all = {0, 0, Width, Height};
            FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        });
        for (size_t k = 0; k < c.frames.size(); ++k) {
            window.Frame(c.frames[k]);
            bitmap.Frame(c.frames[k]);
            EXPECT_EQ(Differing(window.Presented(), bitmap.Pixels()), 0) << c.what << ", frame " << k + 1;
        }
    }
}

// A paint clipped to two parts, the narrower on top: the clear of the top
// part waits (it meets one rectangle of the clip), and a line over it is
// kept, with a clip whose lower rectangle is wider. Drawn when the clear is
// written, the line keeps to that clip.
TEST(DeferredFill, AShapeKeptUnderAClipOfSeveralRectanglesPaintsOnlyInsideThem)
{
    const std::vector<RECT> parts = {{0, 0, 1700, 1000}, {0, 1000, Width, Height}};
    const Paint paint = [](HDC dc) {
        RECT top = {0, 0, Width, 1000};
        FillRect(dc, &top, (HBRUSH)GetStockObject(BLACK_BRUSH));
        LineIn(dc, RGB(255, 0, 0), 1600, 100, 2000, 900);
    };
    TestWindow window;
    Bitmap bitmap;
    const Paint white = [](HDC dc) {
        RECT all = {0, 0, Width, Height};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    };
    window.Frame(white);
    for (int k = 0; k < 2; ++k) {
        window.Frame(paint, parts);
        bitmap.Frame(paint, parts);
        EXPECT_EQ(Differing(window.Presented(), bitmap.Pixels()), 0) << "frame " << k + 1;
    }
}

// A DC let go leaves the window's pixels complete, the clear and what was
// drawn over it, before anything is presented; another DC over the same
// window reads them too.
TEST(DeferredFill, LettingGoOfAWindowDcWithItsClearWaiting)
{
    TestWindow window;
    const Paint paint = Cleared([](HDC dc) { Line(dc, 100, 200, 300, 200); });
    InvalidateRect(window.hwnd, NULL, FALSE);
    painting = &paint;
    UpdateWindow(window.hwnd);  // EndPaint lets the DC go
    painting = nullptr;
    const DesktopWindow* dw = window.Own();
    EXPECT_EQ(dw->pixels[static_cast<size_t>(600) * dw->fbWidth + 600], 0u);
    EXPECT_EQ(dw->pixels[static_cast<size_t>(200) * dw->fbWidth + 150], 0xFF0000u);

    HDC first = GetDC(window.hwnd);
    SelectObject(first, GetStockObject(WHITE_BRUSH));
    SelectObject(first, GetStockObject(NULL_PEN));
    Rectangle(first, 0, 0, Width + 1, Height + 1);  // waits
    HDC second = GetDC(window.hwnd);
    EXPECT_EQ(GetPixel(second, 600, 600), RGB(255, 255, 255));
    ReleaseDC(window.hwnd, second);
    ReleaseDC(window.hwnd, first);
    EXPECT_EQ(dw->pixels[static_cast<size_t>(200) * dw->fbWidth + 150], 0xFFFFFFu);
}

}  // namespace
