#include <gtest/gtest.h>

#include "abacus/abacus.h"
#include "gfx/drawing_surface.h"
#include "offscreen_surface.h"
#include "trace_recorder.h"

namespace {

void SetCounts(std::initializer_list<int32_t> counts)
{
    int32_t wire = 1;
    for (int32_t c : counts) AbacusState.leftCount[wire++] = c;
}

// Lays the abacus out for a client size, drawing into a scratch surface.
void LayOut(int width, int height)
{
    OffscreenSurface s = OpenOffscreen(width, height);
    RedrawAbacus();
    CloseOffscreen(s);
}

// The calls that a whole redraw makes at a client size.
void RecordRedraw(int width, int height)
{
    OffscreenSurface s = OpenOffscreen(width, height);
    StartRecording();
    RedrawAbacus();
    StopRecording();
    CloseOffscreen(s);
}

struct LayoutCase {
    int width, height;
    int32_t beadWidth, rowHeight, y0;
};

TEST(AbacusLayout, FollowsTheClientSize)
{
    const LayoutCase cases[] = {
        {800, 600, 52, 49, 89},
        {1024, 702, 67, 59, 99},
        {326, 500, 20, 40, 80},
        {26, 500, 0, 40, 80},   // too narrow for a bead
        {27, 500, 1, 40, 80},   // the first width with one
        {400, 62, 25, 1, 41},   // rowHeight 1 at the lowest height that has it
        {400, 61, 25, 0, 40},   // 41..61 pixels high: rowHeight 0
        {400, 40, 25, -1, 39},  // lower still: negative, drawn upward
        {0, 0, 0, -4, 36},      // (-51) div 11 truncates to -4
    };
    for (const LayoutCase& c : cases) {
        LayOut(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(AbacusLayout.wireCount, 9);
        EXPECT_EQ(AbacusLayout.decimalWire, 6);
        EXPECT_EQ(AbacusLayout.x0, 10);
        EXPECT_EQ(AbacusLayout.beadWidth, c.beadWidth);
        EXPECT_EQ(AbacusLayout.rowHeight, c.rowHeight);
        EXPECT_EQ(AbacusLayout.y0, c.y0);
    }
}

// The frame, separator, marks and wires of the 800x600 start picture, as lines.
TEST(AbacusDrawing, FrameSeparatorMarksAndWiresAt800x600)
{
    SetCounts({0, 0, 0, 0, 0, 0, 0, 0, 0});
    RecordRedraw(800, 600);
    std::vector<std::string> calls = Describe(CallsNamed({"MoveToEx", "LineTo"}));
    const std::vector<std::string> start = {
        "MoveToEx(10,89)",  "LineTo(790,89)",   "LineTo(790,579)", "LineTo(10,579)", "LineTo(10,89)",
        "MoveToEx(10,408)", "LineTo(790,408)",  "MoveToEx(10,407)", "LineTo(790,407)", "MoveToEx(10,406)",
        "LineTo(790,406)",  "MoveToEx(10,408)", "LineTo(15,408)",  "MoveToEx(10,407)", "LineTo(15,407)",
        "MoveToEx(10,406)", "LineTo(15,406)",   "MoveToEx(10,261)", "LineTo(15,261)",  "MoveToEx(10,260)",
        "LineTo(15,260)",   "MoveToEx(10,259)", "LineTo(15,259)",
    };
    ASSERT_GE(calls.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + start.size()), start);
    // After the beads of each wire, its visible piece: from the frame edge over the five-bead gap.
    std::vector<std::string> wires;
    for (size_t i = 1; i < calls.size(); ++i)
        if (calls[i - 1].rfind("MoveToEx(10,", 0) == 0 && calls[i].rfind("LineTo(270,", 0) == 0) wires.push_back(calls[i]);
    EXPECT_EQ(wires, (std::vector<std::string>{"LineTo(270,138)", "LineTo(270,187)", "LineTo(270,236)", "LineTo(270,285)",
                                               "LineTo(270,334)", "LineTo(270,383)", "LineTo(270,432)", "LineTo(270,481)",
                                               "LineTo(270,530)"}));
}

TEST(AbacusDrawing, BeadPolygonAndCentreLine)
{
    OffscreenSurface s = OpenOffscreen(800, 600);
    RedrawAbacus();  // beadWidth 52, rowHeight 49
    SetDrawColour(GreenColour);
    StartRecording();
    DrawBead(10, 138);
    StopRecording();
    CloseOffscreen(s);
    EXPECT_EQ(Describe(CallsNamed({"Polygon", "MoveToEx", "LineTo"})),
              (std::vector<std::string>{
                  "Polygon(10,138,20,150,30,154,41,154,51,150,62,138,51,126,41,122,30,122,20,126,10,138)",
                  "MoveToEx(35,154)", "LineTo(35,122)"}));
}

TEST(AbacusDrawing, SmallRowsPutTheSlopingCornersOnTheWire)
{
    OffscreenSurface s = OpenOffscreen(326, 116);  // rowHeight (115 - 50) div 11 = 5
    RedrawAbacus();
    ASSERT_EQ(AbacusLayout.rowHeight, 5);
    StartRecording();
    DrawBead(0, 50);
    StopRecording();
    CloseOffscreen(s);
    // h3 = 1 and h8 = (1 * 8) div 10 = 0, not 5 * 8 div 30 = 1.
    EXPECT_EQ(Describe(CallsNamed({"Polygon"})),
              (std::vector<std::string>{"Polygon(0,50,4,50,8,51,12,51,16,50,20,50,16,50,12,49,8,49,4,50,0,50)"}));
}

TEST(AbacusDrawing, GroupsFollowTheCounts)
{
    SetCounts({5, 10, 0, 0, 0, 0, 0, 0, 0});
    RecordRedraw(800, 600);
    std::vector<RecordedCall> polygons = CallsNamed({"Polygon"});
    ASSERT_EQ(polygons.size(), 90u);
    auto leftTip = [&](int wire, int bead) { return polygons[(wire - 1) * 10 + bead - 1].args[0]; };
    // Wire 1: beads 1..5 left (the yellow 5th last of them), 6..10 after the gap.
    EXPECT_EQ(leftTip(1, 5), 10 + 4 * 52);
    EXPECT_EQ(leftTip(1, 6), 10 + 5 * 52 + 5 * 52);
    // Wire 2: all ten left; wire 3: all ten right.
    EXPECT_EQ(leftTip(2, 10), 10 + 9 * 52);
    EXPECT_EQ(leftTip(3, 1), 10 + 5 * 52);
    SetCounts({0, 0, 0, 0, 0, 0, 0, 0, 0});
}

struct ClickCase {
    int x;
    int32_t newCount;
};

// Wire 2 at y 160 in a 326x500 client area (beadWidth 20, rowHeight 40, y0 80), from a count of 3.
TEST(PickBead, MovesToTheNearestBoundaryLeavingOutTheGap)
{
    const ClickCase cases[] = {
        {55, 2},   // 2.25 bead widths: boundary 2
        {60, 2},   // 2.5 rounds to the even 2
        {80, 3},   // 3.5 gives 4, inside the gap: no change
        {110, 3},  // 5, inside the gap
        {170, 3},  // 8 = n + 5: minus the gap gives 3
        {185, 4},  // 8.75 gives 9, minus 5
        {315, 10}, // 15.25 gives 15, minus 5: all ten
        {320, 3},  // 15.5 gives 16, minus 5 is 11: beyond the frame, no change
        {5, 0},    // left of the frame empties the group
        {0, 0},    // -0.5 rounds to 0
    };
    LayOut(326, 500);
    for (const ClickCase& c : cases) {
        SetCounts({0, 3, 0, 0, 0, 0, 0, 0, 0});
        PickBead(static_cast<uint16_t>(c.x), 160);
        EXPECT_EQ(AbacusState.leftCount[2], c.newCount) << "click at x " << c.x;
    }
}

TEST(PickBead, RowsRoundToTheNearestWire)
{
    const struct {
        int y;
        int wire;  // 0: no wire changes
    } cases[] = {{140, 2}, {180, 2}, {100, 0}, {80, 0}, {470, 0}, {480, 0}, {120, 1}, {439, 9}};
    LayOut(326, 500);
    for (const auto& c : cases) {
        SetCounts({3, 3, 3, 3, 3, 3, 3, 3, 3});
        PickBead(10, static_cast<uint16_t>(c.y));  // x at the frame's edge: count 0
        for (int wire = 1; wire <= 9; ++wire)
            EXPECT_EQ(AbacusState.leftCount[wire], wire == c.wire ? 0 : 3) << "y " << c.y << " wire " << wire;
    }
}

TEST(PickBead, DegenerateLayoutsChangeNothing)
{
    const struct {
        int width, height;
    } sizes[] = {{20, 500}, {400, 50}, {0, 0}};
    for (const auto& size : sizes) {
        LayOut(size.width, size.height);
        SetCounts({1, 2, 3, 4, 5, 6, 7, 8, 9});
        for (int x = 0; x < 70000; x += 997)
            for (int y = 0; y < 70000; y += 991) PickBead(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        for (int wire = 1; wire <= 9; ++wire)
            EXPECT_EQ(AbacusState.leftCount[wire], wire) << size.width << "x" << size.height;
    }
}

TEST(PickBead, CountsStayInRangeForClicksAnywhere)
{
    LayOut(800, 600);
    SetCounts({0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int x = 0; x < 65536; x += 37)
        for (int y = 0; y < 700; y += 7) {
            PickBead(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            for (int wire = 1; wire <= 9; ++wire) ASSERT_TRUE(AbacusState.leftCount[wire] >= 0 && AbacusState.leftCount[wire] <= 10);
        }
}

TEST(ResetAbacus, ClearsEveryWire)
{
    LayOut(800, 600);
    SetCounts({1, 2, 3, 4, 5, 6, 7, 8, 10});
    ResetAbacus();
    for (int wire = 1; wire <= 9; ++wire) EXPECT_EQ(AbacusState.leftCount[wire], 0);
}

// Whatever the client size, nothing reaches the button bar or outside the
// client area. A window DC is limited to its client area; the clip set here
// plays that part on the larger off-screen surface.
TEST(AbacusDrawing, StaysInsideTheDrawingAreaAtAnySize)
{
    const uint32_t untouched = 0x123456;
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {1, 1}, {26, 30}, {27, 31}, {40, 40}, {100, 41}, {100, 61}, {200, 62},
                 {331, 77}, {800, 600}, {1920, 1080}, {4000, 3000}, {4000, 35}, {12, 3000}};
    SetCounts({10, 9, 5, 0, 1, 10, 4, 6, 10});
    for (const auto& size : sizes) {
        // A margin around the client area shows drawing that escapes it.
        int margin = 8;
        OffscreenSurface s = OpenOffscreen(size.width + 2 * margin, size.height + 2 * margin, untouched);
        ClientRect = RECT{margin, margin, margin + size.width, margin + size.height};
        IntersectClipRect(s.dc, ClientRect.left, ClientRect.top, ClientRect.right, ClientRect.bottom);
        ClearDrawingArea();
        RedrawAbacus();
        int painted = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                bool inside = x >= margin && x < margin + size.width && y >= margin + 30 && y < margin + size.height;
                if (PixelAt(s, x, y) != untouched) {
                    ++painted;
                    ASSERT_TRUE(inside) << size.width << "x" << size.height << " painted (" << x << "," << y << ")";
                }
            }
        if (size.height > 31 && size.width > 1) {
            EXPECT_GT(painted, 0) << size.width << "x" << size.height;
        }
        CloseOffscreen(s);
    }
    SetCounts({0, 0, 0, 0, 0, 0, 0, 0, 0});
}

}  // namespace
