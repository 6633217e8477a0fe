// USER behaviour of the layer that a Windows program can observe.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "layer_counts.h"
#include "layer_fixture.h"
#include "user/input.h"
#include "user/user_query.h"
#include "user/window.h"

namespace {

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> seen;
std::function<void(HWND, UINT, WPARAM, LPARAM)> onMessage;

LRESULT CALLBACK RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    seen.push_back(Seen{w, m, wp, lp});
    if (onMessage) onMessage(w, m, wp, lp);
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

const char* ClassFor(UINT style)
{
    static int registered;
    static std::vector<std::string> names;
    names.push_back("TestClass" + std::to_string(registered++));
    WNDCLASSA c = {};
    c.style = style;
    c.lpfnWndProc = RecordingProc;
    c.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    c.lpszClassName = names.back().c_str();
    EXPECT_NE(RegisterClassA(&c), 0);
    return names.back().c_str();
}

struct UserLayerTest : testing::Test {
    std::vector<HWND> created;
    void SetUp() override
    {
        UseHeadlessLayer();
        seen.clear();
        onMessage = nullptr;
    }
    void TearDown() override
    {
        onMessage = nullptr;
        for (HWND w : created) DestroyWindow(w);
        DrainMessages();
    }
    HWND Create(UINT classStyle, DWORD style, int width = 300, int height = 200)
    {
        HWND w = CreateWindowExA(0, ClassFor(classStyle), "test", style, 10, 10, width, height, NULL, NULL, NULL, NULL);
        created.push_back(w);
        return w;
    }
    int Count(HWND w, UINT message)
    {
        int n = 0;
        for (const Seen& s : seen) n += s.window == w && s.message == message;
        return n;
    }
};

TEST_F(UserLayerTest, ShowCommandsOnAWindowCreatedMaximized)
{
    const struct {
        int command;
        bool zoomed;
    } cases[] = {
        {SW_SHOWNORMAL, false}, {SW_SHOWDEFAULT, false}, {SW_SHOW, true}, {SW_SHOWMAXIMIZED, true}, {SW_RESTORE, false},
    };
    for (const auto& c : cases) {
        HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 440, 600);
        EXPECT_TRUE(IsZoomed(w));  // maximized while still hidden
        EXPECT_FALSE(IsWindowVisible(w));
        ShowWindow(w, c.command);
        EXPECT_EQ(IsZoomed(w) != 0, c.zoomed) << "command " << c.command;
        RECT r;
        GetWindowRect(w, &r);
        if (!c.zoomed) {
            EXPECT_EQ(r.right - r.left, 440);
            EXPECT_EQ(r.bottom - r.top, 600);
        }
        RECT client;
        GetClientRect(w, &client);
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (c.zoomed) {
            // The frame lies beyond the screen's edges; the caption stays along its top.
            EXPECT_EQ(client.right, sw);
            EXPECT_EQ(client.bottom, sh - GetSystemMetrics(SM_CYCAPTION));
            EXPECT_EQ(r.top, -8);
        } else {
            // Windows' default frame: 8 pixels each side and a 23-pixel caption.
            EXPECT_EQ(client.right, 424);
            EXPECT_EQ(client.bottom, 561);
        }
    }
}

TEST_F(UserLayerTest, RedrawStylesInvalidateTheWholeClientOnResize)
{
    const struct {
        UINT classStyle;
        int width, height;
        RECT expected;  // the update area after the resize, as a bounding box
    } cases[] = {
        {CS_HREDRAW | CS_VREDRAW, 350, 200, {0, 0, 334, 161}},
        {CS_HREDRAW | CS_VREDRAW, 300, 150, {0, 0, 284, 111}},
        {CS_HREDRAW, 300, 250, {0, 161, 284, 211}},  // taller only: the new strip
        {CS_VREDRAW, 300, 250, {0, 0, 284, 211}},
        {0, 350, 250, {0, 0, 334, 211}},  // both strips: their box is the whole
        {0, 250, 150, {0, 0, 0, 0}},      // smaller: nothing new to paint
    };
    for (const auto& c : cases) {
        HWND w = Create(c.classStyle, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        DrainMessages();
        MoveWindow(w, 10, 10, c.width, c.height, TRUE);
        RECT u;
        BOOL pending = GetUpdateRect(w, &u, FALSE);
        SCOPED_TRACE("style " + std::to_string(c.classStyle) + " to " + std::to_string(c.width) + "x" + std::to_string(c.height));
        if (c.expected.right == 0) {
            EXPECT_FALSE(pending);
            continue;
        }
        EXPECT_TRUE(pending);
        EXPECT_EQ(u.left, c.expected.left);
        EXPECT_EQ(u.top, c.expected.top);
        EXPECT_EQ(u.right, c.expected.right);
        EXPECT_EQ(u.bottom, c.expected.bottom);
    }
}

// The display keeps every top-level window's pixels: only what the program
// or the window system invalidates is painted again.
TEST_F(UserLayerTest, LostPixelsComeBackWithoutAPaint)
{
    const struct {
        const char* what;
        void (*report)(Window*, const RECT&);
        int paints;
    } cases[] = {
        {"exposed", UserExposed, 0},
        {"invalidated", UserInvalidated, 1},
    };
    for (const auto& c : cases) {
        HWND w = Create(CS_HREDRAW | CS_VREDRAW, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        DrainMessages();
        seen.clear();
        c.report(WindowFromHandle(w), RECT{10, 10, 60, 40});
        DrainMessages();
        EXPECT_EQ(Count(w, WM_PAINT), c.paints) << c.what;
    }
}

TEST_F(UserLayerTest, AMessageBoxGoingAwayInvalidatesNothing)
{
    HWND owner = Create(CS_HREDRAW | CS_VREDRAW, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    seen.clear();
    UserKey(nullptr, 'N', 'n', true, false, false);
    UserKey(nullptr, 'N', 'n', false, false, false);
    EXPECT_EQ(MessageBoxA(owner, "Text", "Caption", MB_YESNO), IDNO);
    DrainMessages();
    EXPECT_EQ(Count(owner, WM_PAINT), 0);
}

// The wide entry points hand their texts on in Windows-1251, the layer's
// ANSI code page, so the ANSI functions read back the same bytes.
TEST_F(UserLayerTest, WideTextsReadBackInTheAnsiCodePage)
{
    const struct {
        const char16_t* title;
        const char* ansi;
    } cases[] = {
        {u"\u0411\u0443\u0441", "\xC1\xF3\xF1"},  // Бус
        {u"A\u20AC", "A\x88"},                    // the euro sign has a byte
        {u"\u4E2D!", "?!"},                        // what the page lacks
        {u"", ""},
    };
    for (const auto& c : cases) {
        HWND w = CreateWindowExW(0, u"Button", c.title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        created.push_back(w);
        char ansi[64] = "";
        GetWindowTextA(w, ansi, sizeof ansi);
        EXPECT_STREQ(ansi, c.ansi);
        char16_t wide[64] = u"";
        LRESULT n = DefWindowProcW(w, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(wide));
        EXPECT_EQ(n, static_cast<LRESULT>(strlen(c.ansi)));
        if (c.ansi[0] != '?') {
            EXPECT_EQ(std::u16string(wide), std::u16string(c.title));
        }
    }
}

TEST_F(UserLayerTest, PostedMessagesComeFirstThenQuitAndPaintNever)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    InvalidateRect(w, NULL, TRUE);
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    PostMessageA(w, WM_USER + 2, 0, 0);
    std::vector<UINT> order;
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0)) order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(m.wParam, 7u);
    // The paint still waits, and comes when nothing else does.
    EXPECT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
}

TEST_F(UserLayerTest, BeginPaintClipsToTheUpdateRegionAndValidatesIt)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    RECT a = {4, 3, 20, 12}, b = {28, 10, 44, 22};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    EXPECT_EQ(ps.rcPaint.left, 4);
    EXPECT_EQ(ps.rcPaint.top, 3);
    EXPECT_EQ(ps.rcPaint.right, 44);
    EXPECT_EQ(ps.rcPaint.bottom, 22);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // Painting everything changes only the two rectangles.
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(dc, 5, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 24, 8), CLR_INVALID);  // between them: outside the clip
    EndPaint(w, &ps);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    // A DC from GetDC is not limited by a pending update, nor does it validate.
    InvalidateRect(w, &a, FALSE);
    HDC any = GetDC(w);
    EXPECT_EQ(GetClipBox(any, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, client.right);
    EXPECT_EQ(box.bottom, client.bottom);
    ReleaseDC(w, any);
    EXPECT_TRUE(GetUpdateRect(w, nullptr, FALSE));
    EXPECT_EQ(UserOpenDcCount(), 0);
}

TEST_F(UserLayerTest, UpdateWindowPaintsOnlyWhatWaits)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    UpdateWindow(w);
    EXPECT_EQ(Count(w, WM_PAINT), 1);
    UpdateWindow(w);
    EXPECT_EQ(Count(w, WM_PAINT), 1);
    HDC dc = GetDC(w);  // drawing through GetDC invalidates nothing
    Rectangle(dc, 0, 0, 10, 10);
    ReleaseDC(w, dc);
    UpdateWindow(w);
    EXPECT_EQ(Count(w, WM_PAINT), 1);
}

// A push button reports a click only when the left button goes up over it.
TEST_F(UserLayerTest, PushButtonClicks)
{
    const struct {
        const char* what;
        std::vector<POINT> path;  // down at the first point, moves, up at the last
        int commands;
    } cases[] = {
        {"down and up inside", {{50, 15}, {60, 20}}, 1},
        {"released outside", {{50, 15}, {150, 100}}, 0},
        {"out and back in", {{50, 15}, {150, 100}, {20, 10}}, 1},
        {"pressed outside, released inside", {{150, 100}, {50, 15}}, 0},
    };
    for (const auto& c : cases) {
        HWND parent = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, parent, (HMENU)42, NULL, NULL);
        DrainMessages();
        seen.clear();
        Window* top = WindowFromHandle(parent);
        const POINT& first = c.path.front();
        UserMouseMove(top, first.x, first.y);
        UserMouseButton(top, first.x, first.y, MouseButton::Left, true);
        for (size_t i = 1; i < c.path.size(); ++i) UserMouseMove(top, c.path[i].x, c.path[i].y);
        UserMouseButton(top, c.path.back().x, c.path.back().y, MouseButton::Left, false);
        DrainMessages();
        int commands = 0;
        for (const Seen& s : seen)
            if (s.window == parent && s.message == WM_COMMAND) {
                ++commands;
                EXPECT_EQ(s.wParam, MAKEWPARAM(42, BN_CLICKED));
                EXPECT_EQ(s.lParam, reinterpret_cast<LPARAM>(button));
            }
        EXPECT_EQ(commands, c.commands) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

TEST_F(UserLayerTest, MessageBoxIsModalButLetsPaintsThrough)
{
    HWND owner = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    seen.clear();
    bool enabledDuringBox = true;
    Window* top = WindowFromHandle(owner);
    onMessage = [&](HWND w, UINT m, WPARAM, LPARAM) {
        if (w != owner) return;
        if (m == WM_USER) {
            enabledDuringBox = IsWindowEnabled(owner) != 0;
            InvalidateRect(owner, NULL, TRUE);
            // A click on the owner while the box is open goes nowhere.
            UserMouseButton(top, 50, 50, MouseButton::Left, true);
            UserMouseButton(top, 50, 50, MouseButton::Left, false);
        }
        if (m == WM_PAINT && UserMessageBox()) {
            UserKey(nullptr, VK_TAB, '\t', true, false, false);  // focus to No
            UserKey(nullptr, VK_TAB, '\t', false, false, false);
            UserKey(nullptr, VK_RETURN, '\r', true, false, false);
            UserKey(nullptr, VK_RETURN, '\r', false, false, false);
        }
    };
    PostMessageA(owner, WM_USER, 0, 0);
    int answer = MessageBoxA(owner, "      Question?", "Exit", MB_YESNO);
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(enabledDuringBox);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(Count(owner, WM_PAINT), 1);
    EXPECT_EQ(Count(owner, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(UserMessageBox(), nullptr);
}

TEST_F(UserLayerTest, MessageBoxKeys)
{
    const struct {
        std::vector<unsigned> keys;  // virtual keys, typed in order
        UINT type;
        int answer;
    } cases[] = {
        {{VK_RETURN}, MB_YESNO, IDYES},  // Yes has the focus first
        {{VK_SPACE}, MB_YESNO, IDYES},
        {{VK_RIGHT, VK_SPACE}, MB_YESNO, IDNO},
        {{VK_TAB, VK_TAB, VK_RETURN}, MB_YESNO, IDYES},  // focus wraps round
        {{'N'}, MB_YESNO, IDNO},
        {{VK_ESCAPE, 'Y'}, MB_YESNO, IDYES},  // Escape cannot dismiss a Yes/No box
        {{VK_ESCAPE}, MB_OK, IDOK},
        {{VK_RETURN}, MB_OK, IDOK},
    };
    for (const auto& c : cases) {
        HWND owner = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        DrainMessages();
        for (unsigned vk : c.keys) {
            unsigned ch = vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk == VK_SPACE ? ' ' : 0;
            UserKey(nullptr, vk, ch, true, false, false);
            UserKey(nullptr, vk, ch, false, false, false);
        }
        EXPECT_EQ(MessageBoxA(owner, "Text", "Caption", c.type), c.answer) << "first key " << c.keys[0];
    }
}

}  // namespace

// WM_MOVE carries the client origin, both for a new window and after a move.
TEST_F(UserLayerTest, MoveMessagesCarryTheClientOrigin)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW);  // created at (10, 10)
    MoveWindow(w, 100, 50, 300, 200, TRUE);
    std::vector<LPARAM> moves;
    for (const Seen& s : seen)
        if (s.window == w && s.message == WM_MOVE) moves.push_back(s.lParam);
    // The frame is 8 pixels on each side with a 23-pixel caption.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], MAKELPARAM(10 + 8, 10 + 8 + 23));
    EXPECT_EQ(moves[1], MAKELPARAM(100 + 8, 50 + 8 + 23));
}

TEST_F(UserLayerTest, MinimizeAndRestoreFromTheDisplay)
{
    HWND w = Create(CS_HREDRAW | CS_VREDRAW, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    Window* top = WindowFromHandle(w);
    seen.clear();
    UserMinimizedChanged(top, true);
    RECT u;
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    ASSERT_EQ(Count(w, WM_SIZE), 1);
    EXPECT_EQ(seen.back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(seen.back().lParam, 0);
    UserMinimizedChanged(top, false);
    ASSERT_EQ(Count(w, WM_SIZE), 2);
    EXPECT_EQ(seen.back().wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(seen.back().lParam, MAKELPARAM(284, 161));
    // Coming back repaints the whole client area.
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.right, 284);
    EXPECT_EQ(u.bottom, 161);
}

// A button held down while the display activates another window lets go.
TEST_F(UserLayerTest, DeactivationReleasesTheCapture)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND button = CreateWindowExA(0, "Button", "b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, (HMENU)7, NULL, NULL);
    DrainMessages();
    Window* top = WindowFromHandle(w);
    UserActivated(top, true);
    UserMouseMove(top, 10, 10);
    UserMouseButton(top, 10, 10, MouseButton::Left, true);
    DrainMessages();
    EXPECT_EQ(GetCapture(), button);
    UserActivated(top, false);
    EXPECT_EQ(GetCapture(), nullptr);
    seen.clear();
    UserMouseButton(top, 10, 10, MouseButton::Left, false);
    DrainMessages();
    EXPECT_EQ(Count(w, WM_COMMAND), 0);  // the click was cancelled
}

// A destroyed window's record goes once nothing runs for it; its handle never
// comes back, so a handle kept too long names no later window.
TEST_F(UserLayerTest, HandlesOfDestroyedWindowsNameNothing)
{
    HWND first = Create(0, WS_OVERLAPPEDWINDOW);
    DestroyWindow(first);
    created.clear();
    DrainMessages();
    for (int i = 0; i < 50; ++i) {
        HWND w = Create(0, WS_OVERLAPPEDWINDOW);
        EXPECT_NE(w, first);
        DestroyWindow(w);
        DrainMessages();
    }
    created.clear();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(SetWindowTextA(first, "x"), FALSE);
}

// A procedure may go on using its window after destroying it, even through a
// modal loop of its own: the record waits for the program's own loop.
TEST_F(UserLayerTest, AProcedureOutlivesItsWindowsDestruction)
{
    HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    DrainMessages();
    onMessage = [](HWND hwnd, UINT m, WPARAM, LPARAM) {
        if (m != WM_USER) return;
        DestroyWindow(hwnd);
        DrainMessages();  // a nested loop, as a message box has
        char text[8];
        EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 0);
    };
    SendMessageA(w, WM_USER, 0, 0);
    onMessage = nullptr;
    created.clear();
    EXPECT_FALSE(IsWindow(w));
    DrainMessages();
}

// What a soak compares: whatever a window and its drawing took, the layer
// holds no more once they are gone and the program's loop has run. The
// first window fills the theme's brush cache, which lives on, as the
// soak's warm-up allows for.
TEST_F(UserLayerTest, CountsComeBackOnceAWindowAndItsObjectsAreGone)
{
    auto showWindowWithAButton = [this] {
        HWND w = Create(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, w, NULL, NULL, NULL);
        DrainMessages();
        return w;
    };
    DestroyWindow(showWindowWithAButton());
    created.clear();
    DrainMessages();
    const LayerCounts before = CurrentLayerCounts();

    HWND w = showWindowWithAButton();
    HDC window = GetDC(w);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    const LayerCounts during = CurrentLayerCounts();
    EXPECT_EQ(during.windows, before.windows + 2);
    EXPECT_EQ(during.dcs, before.dcs + 2);
    EXPECT_EQ(during.pens, before.pens + 1);
    EXPECT_EQ(during.brushes, before.brushes + 1);
    EXPECT_EQ(during.bitmaps, before.bitmaps + 1);

    DeleteObject(pen);
    DeleteObject(brush);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(w, window);
    DestroyWindow(w);
    created.clear();
    DrainMessages();
    EXPECT_EQ(LayerCountsLine(CurrentLayerCounts()), LayerCountsLine(before));
}
