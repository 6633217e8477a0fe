// The wayland backend's scale, with the compositor played in-process on the
// stand-in transport: the whole scale a window draws at, the buffer it
// commits, the surface units it tells the compositor, and where a pointer
// in those units reaches the program, for integer output scales and for
// fractional ones.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "stand_in_compositor.h"
#include "theme/frame_metrics.h"

namespace {

POINT lastMove = {-1, -1};  // of the last WM_MOUSEMOVE, client coordinates

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_MOUSEMOVE) lastMove = POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    if (m == WM_CLOSE) return 0;
    return DefWindowProcA(w, m, wp, lp);
}

// The compositor shows what it holds and lets it go, also what the backend
// commits as it hears so, so that the next commit may come at once.
void ShowAndRelease()
{
    for (int round = 0; round < 4; ++round) {
        for (wl_callback* c : StandInTakeFrameCallbacks()) Send(c, &wl_callback_listener::done, 0u);
        for (wl_buffer* b : StandInTakeHeldBuffers()) Send(b, &wl_buffer_listener::release);
    }
}

struct StandInSession : testing::Environment {
    void SetUp() override
    {
        unsetenv("BUSOLKA_SCRIPT");
        unsetenv("BUSOLKA_SCALE");
        ASSERT_TRUE(StandInConnect()) << "no keymap from the default names (is xkb-data installed?)";
        WNDCLASSA cls = {};
        cls.lpfnWndProc = Proc;
        cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        cls.lpszClassName = "WaylandScaleTest";
        RegisterClassA(&cls);
    }
    void TearDown() override { WaylandBackend.Disconnect(); }
};
testing::Environment* const session = testing::AddGlobalTestEnvironment(new StandInSession);

// A window whose frame we draw, on the first output (1920x1080).
struct WaylandScaleTest : testing::Test {
    HWND main = nullptr;
    WaylandWindow* bw = nullptr;
    WaylandOutput* output = nullptr;

    void Open(SIZE outer, int outputScale, bool enter = true)
    {
        output = wl.outputs.front();
        Send(output->output, &wl_output_listener::scale, outputScale);
        // Sized after its creation, as the program's window is, which it
        // makes maximized first: the size it is shown at is the one to fit.
        main = CreateWindowExA(0, "WaylandScaleTest", "x", WS_OVERLAPPEDWINDOW, 0, 0, 1920, 1080, NULL, NULL, NULL,
                               NULL);
        MoveWindow(main, 0, 0, outer.cx, outer.cy, FALSE);
        ShowWindow(main, SW_SHOW);
        ASSERT_FALSE(wl.windows.empty());
        bw = wl.windows.back();
        StandInSetCapabilities(wl.seats.front(), 7, true);
        Send(bw->decoration, &zxdg_toplevel_decoration_v1_listener::configure,
             static_cast<uint32_t>(ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE));
        ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 3));
        StandInPump();
        ShowAndRelease();
        if (enter) Send(bw->surface, &wl_surface_listener::enter, output->output);
        StandInPump();
    }

    void Prefer(uint32_t scale)
    {
        ShowAndRelease();
        Send(bw->fractionalScale, &wp_fractional_scale_v1_listener::preferred_scale, scale);
        StandInPump();
    }

    void TearDown() override
    {
        DestroyWindow(main);
        StandInPump();
        wl.scaleOverride = 0;
        if (output) Send(output->output, &wl_output_listener::scale, 1);
    }

    // The buffer of the last commit.
    const WaylandBuffer* Committed() const
    {
        std::vector<intptr_t> attach = StandInLastArguments(bw->surface, WL_SURFACE_ATTACH);
        for (const WaylandBuffer& b : bw->buffers)
            if (!attach.empty() && reinterpret_cast<wl_buffer*>(attach[0]) == b.buffer) return &b;
        return nullptr;
    }

    // What the surface was last told of a request of two numbers from `first`.
    static SIZE Told(const void* object, uint32_t opcode, size_t first)
    {
        std::vector<intptr_t> a = StandInLastArguments(object, opcode);
        return a.size() < first + 2 ? SIZE{0, 0} : SIZE{static_cast<LONG>(a[first]), static_cast<LONG>(a[first + 1])};
    }

    SIZE Geometry() const { return Told(bw->xdgSurface, XDG_SURFACE_SET_WINDOW_GEOMETRY, 2); }
    SIZE Viewport() const { return Told(bw->viewport, WP_VIEWPORT_SET_DESTINATION, 0); }

    int BufferScale() const
    {
        std::vector<intptr_t> a = StandInLastArguments(bw->surface, WL_SURFACE_SET_BUFFER_SCALE);
        return a.empty() ? 1 : static_cast<int>(a[0]);
    }

    // The client point that a pointer at these surface units reaches.
    POINT PointerAt(double x, double y)
    {
        WaylandSeat* seat = wl.seats.front();
        lastMove = POINT{-1, -1};
        Send(seat->pointer, &wl_pointer_listener::enter, StandInSerial(), bw->surface, wl_fixed_from_double(x),
             wl_fixed_from_double(y));
        Send(seat->pointer, &wl_pointer_listener::motion, 0u, wl_fixed_from_double(x), wl_fixed_from_double(y));
        StandInPump();
        Send(seat->pointer, &wl_pointer_listener::leave, StandInSerial(), bw->surface);
        return lastMove;
    }

    SIZE ClientSize() const
    {
        RECT r;
        GetClientRect(main, &r);
        return SIZE{r.right, r.bottom};
    }
};

struct ScaleCase {
    const char* name;
    SIZE window;        // outer size as it opens
    int outputScale;    // through wl_output
    uint32_t preferred; // through the fractional protocol, in 120ths (0: none)
    int override;       // BUSOLKA_SCALE (0: unset)
    int scale;          // the whole scale drawn at
    int bufferScale;
    SIZE buffer;        // display pixels
    SIZE units;         // the window geometry, and the viewport's destination where fractional
    POINT at;           // a pointer here, in surface units,
    POINT client;       // reaches the client area here (frame 8, caption 23)
};

const ScaleCase ScaleCases[] = {
    // 2 would take 1200 of the 1080 rows: drawn at 1, the buffer scale
    // keeps each pixel a display pixel.
    {"output scale 2 lowered to 1 where 2 does not fit", {440, 600}, 2, 0, 0, 1, 2, {440, 600}, {220, 300},
     {100, 50}, {192, 69}},
    {"output scale 2 kept where it fits", {216, 139}, 2, 0, 0, 2, 2, {432, 278}, {216, 139}, {100, 50}, {92, 19}},
    // KWin at 1.5 says 2 through wl_output, 1.5 through the fractional protocol.
    {"fractional 1.5 draws at 1 with a buffer of every display pixel", {440, 600}, 2, 180, 0, 1, 1, {440, 600},
     {293, 400}, {100, 50}, {142, 44}},
    // 165 units cover 433.125 display pixels: one column past 216 × 2.
    {"fractional 2.625 draws at 2", {216, 139}, 3, 315, 0, 2, 1, {433, 278}, {165, 106}, {100, 50}, {123, 34}},
    {"fractional 2.625 lowered to 1 where 2 does not fit", {440, 600}, 3, 315, 0, 1, 1, {441, 601}, {168, 229},
     {100, 50}, {254, 100}},
    {"BUSOLKA_SCALE is taken as given, fitting or not", {440, 600}, 1, 0, 2, 2, 1, {880, 1200}, {880, 1200},
     {100, 100}, {42, 19}},
};

// Named in test lists by its name alone, not by its bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

struct WaylandScaleCaseTest : WaylandScaleTest, testing::WithParamInterface<ScaleCase> {};

TEST_P(WaylandScaleCaseTest, BufferUnitsAndPointer)
{
    const ScaleCase& c = GetParam();
    wl.scaleOverride = c.override;
    Open(c.window, c.outputScale);
    if (c.preferred) Prefer(c.preferred);
    EXPECT_EQ(bw->scale, c.scale);
    EXPECT_EQ(BufferScale(), c.bufferScale);
    const WaylandBuffer* b = Committed();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, c.buffer.cx);
    EXPECT_EQ(b->height, c.buffer.cy);
    EXPECT_EQ(Geometry().cx, c.units.cx);
    EXPECT_EQ(Geometry().cy, c.units.cy);
    SIZE viewport = c.preferred ? c.units : SIZE{0, 0};
    EXPECT_EQ(Viewport().cx, viewport.cx);
    EXPECT_EQ(Viewport().cy, viewport.cy);
    // The program's size stays its own.
    EXPECT_EQ(ClientSize().cx, c.window.cx - 16);
    EXPECT_EQ(ClientSize().cy, c.window.cy - 39);
    POINT at = PointerAt(c.at.x, c.at.y);
    EXPECT_EQ(at.x, c.client.x);
    EXPECT_EQ(at.y, c.client.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaylandScaleCaseTest, testing::ValuesIn(ScaleCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

// A maximized size from the compositor at 2.625: 401 × 302 units cover
// 1053 × 793 display pixels, so the surface is 526 × 396 at 2, the program
// gets it less our caption, which a maximized window keeps, and the last
// column and row of the buffer repeat the ones before.
TEST_F(WaylandScaleTest, AConfiguredFractionalSizeFillsEveryDisplayPixel)
{
    Open(SIZE{216, 139}, 3);
    Prefer(315);
    ShowAndRelease();
    ASSERT_TRUE(StandInConfigure(bw, 401, 302, 1u << 0 | 1u << 3));
    StandInPump();
    EXPECT_EQ(ClientSize().cx, 526);
    EXPECT_EQ(ClientSize().cy, 396 - CaptionHeight);
    EXPECT_EQ(Viewport().cx, 401);
    EXPECT_EQ(Viewport().cy, 302);
    const WaylandBuffer* b = Committed();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->width, 1053);
    ASSERT_EQ(b->height, 793);
    const uint32_t* p = b->pixels;
    for (int y = 0; y < b->height; ++y) ASSERT_EQ(p[y * b->width + 1052], p[y * b->width + 1051]) << "row " << y;
    for (int x = 0; x < b->width; ++x) ASSERT_EQ(p[792 * b->width + x], p[791 * b->width + x]) << "column " << x;
    // The compositor hears of those pixels too, with the client area's last present.
    std::vector<intptr_t> damage = StandInLastArguments(bw->surface, WL_SURFACE_DAMAGE_BUFFER);
    const int caption = 2 * CaptionHeight;
    EXPECT_EQ(damage, (std::vector<intptr_t>{0, caption, 1053, 793 - caption}));
}

// A size the compositor chose keeps its surface units as the scale changes,
// and the program's size follows; one of ours keeps the program's size.
TEST_F(WaylandScaleTest, ACompositorsSizeKeepsItsUnits)
{
    Open(SIZE{216, 139}, 1);
    ShowAndRelease();
    ASSERT_TRUE(StandInConfigure(bw, 400, 300, 1u << 3));
    StandInPump();
    EXPECT_EQ(ClientSize().cx, 400 - 16);
    Prefer(180);
    EXPECT_EQ(bw->scale, 1);
    EXPECT_EQ(ClientSize().cx, 600 - 16);
    EXPECT_EQ(ClientSize().cy, 450 - 39);
    EXPECT_EQ(Geometry().cx, 400);
    EXPECT_EQ(Geometry().cy, 300);
    ShowAndRelease();
    ASSERT_TRUE(StandInConfigure(bw, 0, 0, 1u << 3));
    StandInPump();
    Prefer(240);
    EXPECT_EQ(bw->scale, 2);
    EXPECT_EQ(ClientSize().cx, 600 - 16);
    EXPECT_EQ(Geometry().cx, 600);
    EXPECT_EQ(Geometry().cy, 450);
}

// KWin configures a window it only places at the size it has: that keeps
// the scale at which it fits. A window that sway tiles fits by the layout.
TEST_F(WaylandScaleTest, OnlyALaidOutWindowNeedNotFitAsItOpens)
{
    Open(SIZE{440, 600}, 2);
    ASSERT_EQ(bw->scale, 1);
    ShowAndRelease();
    ASSERT_TRUE(StandInConfigure(bw, 220, 300, 1u << 3));
    StandInPump();
    EXPECT_EQ(bw->scale, 1);
    EXPECT_EQ(ClientSize().cx, 424);
    EXPECT_EQ(ClientSize().cy, 561);
    ShowAndRelease();
    const uint32_t tiled = 0xFu << 4;
    ASSERT_TRUE(StandInConfigure(bw, 960, 540, 1u << 3 | tiled));
    StandInPump();
    EXPECT_EQ(bw->scale, 2);
    EXPECT_EQ(ClientSize().cx, 960 - 16);
    EXPECT_EQ(ClientSize().cy, 540 - 39);
    EXPECT_EQ(Geometry().cx, 960);
    EXPECT_EQ(Geometry().cy, 540);
}

// The compositor says which output a surface is on only after its first
// commit, and KWin sends its fractional scale before that and then
// configures the size it saw: a window drawn too large until then would keep
// that size. Until then the first output is taken.
TEST_F(WaylandScaleTest, BeforeTheSurfaceIsOnAnOutputTheFirstIsTaken)
{
    Open(SIZE{440, 600}, 2, false);
    EXPECT_EQ(bw->scale, 1);
    EXPECT_EQ(BufferScale(), 2);
    EXPECT_EQ(Geometry().cx, 220);
    Prefer(240);
    EXPECT_EQ(bw->scale, 1);
    EXPECT_EQ(Geometry().cx, 220);
    EXPECT_EQ(Geometry().cy, 300);
}

}  // namespace
