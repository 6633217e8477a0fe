/*
 * Runs the window from start-up to exit. ProgramMain builds the glyph index, creates the window
 * and enters the message loop, which feeds MainWndProc. Paints, clicks and commands there refresh
 * ClientRect, change the bead state if needed, and draw through the one shared DrawingSurface.dc.
 * That context is valid only between its acquisition and release, so the drawing functions must be
 * called inside OnPaint or DrawingSequence.
 */
#include "app/main_window.h"

#include "abacus/abacus.h"
#include "app/window_texts.h"
#include "gfx/drawing_surface.h"
#include "lettering/glyph_index.h"
#include "lettering/info_pages.h"

namespace {

HWND mainWindow;
HWND buttons[3];  // ID_RESET, ID_ABOUT, ID_INFO
PAINTSTRUCT paintRecord;
const int MainWindowWidth = 440;
const int MainWindowHeight = 600;
const int ButtonWidth = 100;

// Launched without show information, the start-up record's show field is 0
// (SW_HIDE) and the window would never appear; show it the default way.
int ReadStartupShowCommand()
{
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

// mainWindow must exist already, as it is the parent. The x and width given here last only until
// the first paint, when LayOutButtonBar spreads the buttons over the client width.
HWND CreateButton(const WCHAR* caption, int id, int x)
{
    return CreateWindowExW(0, Wide(ButtonClassName).c_str(), caption, WS_CHILD | WS_VISIBLE, x, 0, ButtonWidth,
                           ButtonBarHeight, mainWindow, (HMENU)(INT_PTR)id, GetModuleHandleA(NULL), NULL);
}

void LayOutButtonBar()
{
    int w = (ClientRect.right - ClientRect.left - 1) / 3;
    MoveWindow(buttons[0], 0, 0, w, ButtonBarHeight, TRUE);
    MoveWindow(buttons[1], w, 0, w, ButtonBarHeight, TRUE);
    MoveWindow(buttons[2], 2 * w, 0, w, ButtonBarHeight, TRUE);
}

// The bracket of a click or a command: one device context, obtained and let
// go around the drawing, then the update of whatever else waits.
void DrawingSequence(HWND window, void (*draw)())
{
    DrawingSurface.dc = GetDC(window);
    ClearDrawingArea();
    draw();
    ReleaseDC(window, DrawingSurface.dc);
    UpdateWindow(window);
}

void OnPaint(HWND window)
{
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    DrawingSurface.dc = BeginPaint(window, &paintRecord);
    ClearDrawingArea();
    LayOutButtonBar();
    // A paint draws the abacus even if a command had put a page on the screen.
    RedrawAbacus();
    EndPaint(window, &paintRecord);
}

void OnCommand(HWND window, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case ID_RESET:
        // The counts change first, since RedrawAbacus reads them.
        ResetAbacus();
        DrawingSequence(window, RedrawAbacus);
        break;
    case ID_ABOUT:
        DrawingSequence(window, DrawAboutPage);
        break;
    case ID_INFO:
        DrawingSequence(window, DrawInfoPage);
        break;
    }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Refreshed for every message, because the layout, the button bar and the hit test all read
    // ClientRect.
    GetClientRect(window, &ClientRect);
    switch (LOWORD(message)) {
    case WM_PAINT:
        OnPaint(window);
        break;
    case WM_CLOSE:
        // Anything but No quits, including the 0 that MessageBoxW returns on failure. Returning 0
        // here keeps DefWindowProcW from destroying the window.
        if (MessageBoxW(mainWindow, Wide(CloseQuestion).c_str(), Wide(CloseCaption).c_str(), MB_YESNO) != IDNO) PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        OnCommand(window, wParam);
        break;
    case WM_LBUTTONDOWN:
        PickBead(LOWORD(lParam), HIWORD(lParam));
        // Redraws even when no wire was hit, so a click on a page brings the abacus back.
        DrawingSequence(window, RedrawAbacus);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMainWindow()
{
    WNDCLASSW windowClass;
    // Any change of size invalidates the whole client area, so the layout is computed afresh
    // instead of only the uncovered strip being painted.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = NULL;
    // A named object, because windowClass keeps a pointer into it beyond this statement.
    constexpr auto className = Wide(WindowClassName);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClassW(&windowClass)) ExitProcess(255);

    mainWindow = CreateWindowExW(0, className.c_str(), Wide(MainWindowTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                                 CW_USEDEFAULT, CW_USEDEFAULT, MainWindowWidth, MainWindowHeight, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    // Pens and buttons must be ready before UpdateWindow below, which sends the first WM_PAINT
    // straight to the window procedure.
    CreatePensAndBrushes();
    buttons[0] = CreateButton(Wide(ResetCaption).c_str(), ID_RESET, 0);
    buttons[1] = CreateButton(Wide(AboutCaption).c_str(), ID_ABOUT, ButtonWidth);
    buttons[2] = CreateButton(Wide(InfoCaption).c_str(), ID_INFO, 2 * ButtonWidth);
    ShowWindow(mainWindow, ReadStartupShowCommand());
    UpdateWindow(mainWindow);
    return mainWindow;
}

void RunMainWindow()
{
    CreateMainWindow();
    MSG message;
    // GetMessageA returns 0 on WM_QUIT, which PostQuitMessage queues; its wParam becomes the exit
    // code.
    while (GetMessageA(&message, NULL, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // The window is left to the end of the process.
    ExitProcess(static_cast<UINT>(message.wParam) & 0xFF);
}

void ProgramMain()
{
    // Comes first because the window's first paint already draws text in the readout.
    BuildGlyphIndex();
    RunMainWindow();
}
