// GDI's handles: a handle names its DC or object until that is deleted, and
// nothing afterwards, not even what later takes its place; a DC's handle is
// no object's and an object's no DC's.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

namespace {

HGDIOBJ Pen() { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); }

TEST(GdiHandles, ADeletedDcsHandleNamesNothing)
{
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(DeleteDC(dc));
    HGDIOBJ pen = Pen();
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), ERROR);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
}

// Handles are reused slots: the old handle must not reach the new DC.
TEST(GdiHandles, AHandleKeptPastItsDcDoesNotNameTheNextOne)
{
    HDC first = CreateCompatibleDC(NULL);
    ASSERT_TRUE(DeleteDC(first));
    for (int i = 0; i < 3; ++i) {
        HDC next = CreateCompatibleDC(NULL);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, first);
        EXPECT_FALSE(DeleteDC(first));
        HGDIOBJ pen = Pen();
        EXPECT_EQ(SelectObject(next, pen), GetStockObject(BLACK_PEN));
        EXPECT_EQ(SelectObject(next, GetStockObject(BLACK_PEN)), pen);
        EXPECT_TRUE(DeleteDC(next));
        EXPECT_TRUE(DeleteObject(pen));
        first = next;
    }
}

TEST(GdiHandles, ADeletedObjectsHandleNamesNothing)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ pen = Pen();
    ASSERT_TRUE(DeleteObject(pen));
    HGDIOBJ brush = CreateSolidBrush(RGB(4, 5, 6));  // may take the pen's place
    EXPECT_NE(brush, pen);
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_FALSE(DeleteObject(pen));
    RECT r = {0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(pen)), 0);
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(dc);
}

TEST(GdiHandles, ADcIsNoObjectAndAnObjectNoDc)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ pen = Pen();
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_EQ(SelectObject(dc, dc), nullptr);
    EXPECT_FALSE(DeleteDC(static_cast<HDC>(pen)));
    EXPECT_EQ(SelectObject(static_cast<HDC>(pen), pen), nullptr);
    // Still both alive after being taken for the other kind.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
}

// Values no handle takes, and an address, as a program might pass by mistake.
TEST(GdiHandles, NullAndMadeUpHandlesNameNothing)
{
    int local = 0;
    const uintptr_t madeUp[] = {0, 1, 0xFFFF, UINTPTR_MAX, reinterpret_cast<uintptr_t>(&local)};
    HDC dc = CreateCompatibleDC(NULL);
    for (uintptr_t value : madeUp) {
        SCOPED_TRACE(value);
        HANDLE h = reinterpret_cast<HANDLE>(value);
        EXPECT_EQ(SelectObject(dc, h), nullptr);
        EXPECT_FALSE(DeleteObject(h));
        EXPECT_FALSE(DeleteDC(static_cast<HDC>(h)));
    }
    DeleteDC(dc);
}

// Selected objects stay until no DC holds them; stock objects are never deleted.
TEST(GdiHandles, SelectedAndStockObjectsStay)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ pen = Pen();
    SelectObject(dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    HDC other = CreateCompatibleDC(NULL);
    EXPECT_EQ(SelectObject(other, white), GetStockObject(WHITE_BRUSH));
    DeleteDC(other);
}

}  // namespace
