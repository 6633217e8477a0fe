// Logs every message that its windows receive while it creates, shows,
// moves, clicks and closes them, one line each, on stdout:
//
//   step NAME                                   a new step begins
//   WINDOW MESSAGE WPARAM LPARAM [NOTE...]      a call of one of our procedures
//   queue WINDOW MESSAGE WPARAM LPARAM          our loop retrieved a message
//
// Windows are named (main, pane, button, box, other, 0); so are the window
// handles in focus, activation and command messages. A WM_SIZE line notes
// GetClientRect, a WM_MOVE line the client origin from GetWindowRect, both
// taken when the message arrives, so that each build's report can be checked
// against its own frame metrics. The same source builds against our layer
// and with MinGW; message_sequence_check compares the two logs.
#include <windows.h>

#include <cstdio>

namespace {

const int ID_BUTTON = 101, ID_PANE = 102;
const UINT WM_APP_ANSWER = 0x8000 + 1;  // WM_APP + 1

// The main window's moves; each changes only what its step names.
struct MainMove {
    const char* step;
    int x, y, width, height;
};
const MainMove MainMoves[] = {
    {"move-and-size", 150, 80, 500, 400},
    {"move", 160, 90, 500, 400},
    {"size", 160, 90, 480, 420},
};

HWND mainWindow, pane, button;
int boxesOpened;

const char* MessageName(UINT msg)
{
    switch (msg) {
    case 0x0001: return "WM_CREATE";
    case 0x0002: return "WM_DESTROY";
    case 0x0003: return "WM_MOVE";
    case 0x0005: return "WM_SIZE";
    case 0x0006: return "WM_ACTIVATE";
    case 0x0007: return "WM_SETFOCUS";
    case 0x0008: return "WM_KILLFOCUS";
    case 0x000A: return "WM_ENABLE";
    case 0x000C: return "WM_SETTEXT";
    case 0x000D: return "WM_GETTEXT";
    case 0x000F: return "WM_PAINT";
    case 0x0010: return "WM_CLOSE";
    case 0x0012: return "WM_QUIT";
    case 0x0014: return "WM_ERASEBKGND";
    case 0x0018: return "WM_SHOWWINDOW";
    case 0x001C: return "WM_ACTIVATEAPP";
    case 0x0020: return "WM_SETCURSOR";
    case 0x0021: return "WM_MOUSEACTIVATE";
    case 0x0024: return "WM_GETMINMAXINFO";
    case 0x0046: return "WM_WINDOWPOSCHANGING";
    case 0x0047: return "WM_WINDOWPOSCHANGED";
    case 0x0081: return "WM_NCCREATE";
    case 0x0082: return "WM_NCDESTROY";
    case 0x0083: return "WM_NCCALCSIZE";
    case 0x0084: return "WM_NCHITTEST";
    case 0x0085: return "WM_NCPAINT";
    case 0x0086: return "WM_NCACTIVATE";
    case 0x0100: return "WM_KEYDOWN";
    case 0x0101: return "WM_KEYUP";
    case 0x0102: return "WM_CHAR";
    case 0x0111: return "WM_COMMAND";
    case 0x0112: return "WM_SYSCOMMAND";
    case 0x0200: return "WM_MOUSEMOVE";
    case 0x0201: return "WM_LBUTTONDOWN";
    case 0x0202: return "WM_LBUTTONUP";
    case 0x0210: return "WM_PARENTNOTIFY";
    case 0x0215: return "WM_CAPTURECHANGED";
    case WM_APP_ANSWER: return "WM_APP_ANSWER";
    }
    return nullptr;
}

const char* WindowName(HWND hwnd)
{
    if (!hwnd) return "0";
    if (hwnd == mainWindow) return "main";
    if (hwnd == pane) return "pane";
    if (hwnd == button) return "button";
    // The only other windows are the open message box and its controls.
    if (boxesOpened && GetParent(hwnd) == mainWindow) return "box";
    if (boxesOpened && GetParent(GetParent(hwnd)) == mainWindow) return "box-control";
    return "other";
}

// Messages whose wParam or lParam is a window.
bool WParamIsWindow(UINT msg) { return msg == WM_SETFOCUS || msg == WM_KILLFOCUS; }
bool LParamIsWindow(UINT msg) { return msg == WM_ACTIVATE || msg == WM_COMMAND; }

// The client area's top left corner on the screen, from the window's
// rectangles: the frame of a window without a menu is as wide at the sides
// as at the bottom, and a child of ours has none.
POINT ClientOrigin(HWND hwnd)
{
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    LONG frame = (window.right - window.left - client.right) / 2;
    return POINT{window.left + frame, window.bottom - frame - client.bottom};
}

void PrintMessage(const char* where, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const char* name = MessageName(msg);
    char id[16];
    if (!name) {
        snprintf(id, sizeof id, "0x%04X", msg);
        name = id;
    }
    printf("%s%s%s %s", where, *where ? " " : "", WindowName(hwnd), name);
    if (WParamIsWindow(msg))
        printf(" %s", WindowName(reinterpret_cast<HWND>(wParam)));
    else
        printf(" %llX", static_cast<unsigned long long>(wParam));
    if (LParamIsWindow(msg))
        printf(" %s", WindowName(reinterpret_cast<HWND>(lParam)));
    else
        printf(" %llX", static_cast<unsigned long long>(static_cast<unsigned long long>(lParam) & 0xFFFFFFFFull));
    if (msg == WM_SIZE) {
        RECT client;
        GetClientRect(hwnd, &client);
        printf(" client %ld %ld", static_cast<long>(client.right), static_cast<long>(client.bottom));
    } else if (msg == WM_MOVE) {
        POINT origin = ClientOrigin(hwnd);
        if (hwnd == pane) {
            POINT parent = ClientOrigin(mainWindow);
            origin.x -= parent.x;
            origin.y -= parent.y;
        }
        printf(" origin %ld %ld", static_cast<long>(origin.x), static_cast<long>(origin.y));
    }
    printf("\n");
}

void Step(const char* name)
{
    printf("step %s\n", name);
}

// The message box's buttons are found through the keyboard focus, which its
// loop has given to the first one by the time our posted message comes.
void AnswerBox()
{
    HWND focus = GetFocus();
    printf("note box focus %s id %d\n", WindowName(focus), GetDlgCtrlID(focus));
    if (boxesOpened == 1)
        PostMessageA(focus, WM_CHAR, 'n', 1);  // the No button's letter
    else
        PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 1);  // the default, Yes
}

LRESULT CALLBACK LoggedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Our class has two windows, made in this order; their first messages
    // come before CreateWindowExA returns their handles.
    if (!mainWindow)
        mainWindow = hwnd;
    else if (!pane && hwnd != mainWindow)
        pane = hwnd;
    PrintMessage("", hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE:
        // The box disables its owner first; the answer goes through its loop.
        if (!wParam && hwnd == mainWindow) PostMessageA(mainWindow, WM_APP_ANSWER, 0, 0);
        return 0;
    case WM_APP_ANSWER:
        AnswerBox();
        return 0;
    case WM_CLOSE: {
        ++boxesOpened;
        int answer = MessageBoxA(hwnd, "Close?", "Exit", MB_YESNO);
        printf("note box answer %d\n", answer);
        if (answer == IDYES) DestroyWindow(hwnd);
        return 0;
    }
    case WM_DESTROY:
        if (hwnd == mainWindow) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Retrieves and dispatches until the queue is empty; false on WM_QUIT.
bool Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        PrintMessage("queue", m.hwnd, m.message, m.wParam, m.lParam);
        if (m.message == WM_QUIT) return false;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return true;
}

void Click(HWND hwnd, int x, int y)
{
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LoggedProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "MessageSequence";
    if (!RegisterClassA(&wc)) return 2;

    Step("create");
    mainWindow = CreateWindowExA(0, "MessageSequence", "Messages", WS_OVERLAPPEDWINDOW, 100, 50, 440, 600, nullptr,
                                 nullptr, instance, nullptr);
    if (!mainWindow) return 2;
    Step("create-children");
    button = CreateWindowExA(0, "Button", "Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, mainWindow,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_BUTTON)), instance, nullptr);
    pane = CreateWindowExA(0, "MessageSequence", "", WS_CHILD | WS_VISIBLE, 20, 60, 200, 100, mainWindow,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_PANE)), instance, nullptr);
    if (!button || !pane) return 2;

    Step("show");
    ShowWindow(mainWindow, SW_SHOW);
    UpdateWindow(mainWindow);
    Pump();

    for (const MainMove& move : MainMoves) {
        Step(move.step);
        MoveWindow(mainWindow, move.x, move.y, move.width, move.height, TRUE);
        Pump();
    }
    Step("move-children");
    MoveWindow(button, 30, 20, 120, 40, TRUE);
    MoveWindow(pane, 40, 80, 220, 90, TRUE);
    Pump();

    Step("click-main");
    Click(mainWindow, 300, 300);
    Pump();
    Step("click-button");
    Click(button, 10, 10);
    Pump();

    Step("close-no");
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    Pump();
    Step("close-yes");
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    bool running = Pump();
    Step("end");
    printf("note running %d window %d\n", running ? 1 : 0, IsWindow(mainWindow) ? 1 : 0);
    fflush(stdout);
    return 0;
}
