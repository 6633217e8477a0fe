// Looks at busolka.exe's windows from another Windows process, as USER32
// keeps them: the bytes of their texts in the ANSI code page, their ids and
// places. Runs under the same wine server as the program.
//
//   wine_probe main   the main window: title, sizes, client origin, children
//   wine_probe box    the open Exit box: caption, owner, children
//
// Each line is "key values...", texts as hex bytes; coordinates of children
// are in the main window's client area (main) or on the screen (box).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Hex(const char* text)
{
    std::string s;
    char byte[4];
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        snprintf(byte, sizeof byte, "%s%02X", s.empty() ? "" : " ", *p);
        s += byte;
    }
    return s.empty() ? "-" : s;
}

// In code page 1251: as the ANSI functions read it where that is the
// system's code page, else converted from the window's UTF-16 text, so that
// one expectation holds in every locale.
std::string TextOf(HWND window)
{
    char text[1024] = "";
    if (GetACP() == 1251) {
        GetWindowTextA(window, text, sizeof text);
    } else {
        WCHAR wide[512] = L"";
        GetWindowTextW(window, wide, 512);
        WideCharToMultiByte(1251, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    }
    return Hex(text);
}

struct ChildWalk {
    HWND relativeTo;  // NULL: screen coordinates
};

BOOL CALLBACK PrintChild(HWND child, LPARAM param)
{
    const ChildWalk& walk = *reinterpret_cast<const ChildWalk*>(param);
    char cls[64] = "";
    GetClassNameA(child, cls, sizeof cls);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(NULL, walk.relativeTo, reinterpret_cast<POINT*>(&r), 2);
    printf("child %d %s %ld %ld %ld %ld %d %s\n", GetDlgCtrlID(child), cls, r.left, r.top, r.right - r.left,
           r.bottom - r.top, IsWindowVisible(child) ? 1 : 0, TextOf(child).c_str());
    return TRUE;
}

int Main(HWND main)
{
    RECT window, client;
    GetWindowRect(main, &window);
    GetClientRect(main, &client);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    printf("title %s\n", TextOf(main).c_str());
    printf("window %ld %ld\n", window.right - window.left, window.bottom - window.top);
    printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
    printf("origin %ld %ld\n", origin.x, origin.y);
    printf("enabled %d\n", IsWindowEnabled(main) ? 1 : 0);
    ChildWalk walk = {main};
    EnumChildWindows(main, PrintChild, reinterpret_cast<LPARAM>(&walk));
    return 0;
}

int Box(HWND main)
{
    // The message box is a dialog, of class #32770, owned by the main window.
    HWND box = FindWindowA("#32770", "Exit");
    if (!box) {
        fprintf(stderr, "wine_probe: no Exit box\n");
        return 1;
    }
    printf("caption %s\n", TextOf(box).c_str());
    printf("owner %s\n", GetWindow(box, GW_OWNER) == main ? "main" : "other");
    printf("owner_enabled %d\n", IsWindowEnabled(main) ? 1 : 0);
    ChildWalk walk = {NULL};
    EnumChildWindows(box, PrintChild, reinterpret_cast<LPARAM>(&walk));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (strcmp(argv[1], "main") != 0 && strcmp(argv[1], "box") != 0)) {
        fprintf(stderr, "usage: wine_probe main|box\n");
        return 2;
    }
    HWND main = FindWindowA("Generic", NULL);
    if (!main) {
        fprintf(stderr, "wine_probe: no window of class Generic\n");
        return 1;
    }
    int status = strcmp(argv[1], "main") == 0 ? Main(main) : Box(main);
    fflush(stdout);
    return status;
}
