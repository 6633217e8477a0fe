// What a window manager and other clients do to a program's windows, for
// the tests: finds them, reads the properties a window manager reads, asks
// one to close with WM_DELETE_WINDOW, covers one up.
//
//   x11_wm find [--pid PID] [--name NAME] [--gone] [--wait SECONDS]
//       prints the ids of the viewable windows that match, waiting
//       for one to appear (or with --gone, for all to go)
//   x11_wm describe WINDOW
//       prints one "key value" line per property, among them the size hints'
//       minimum and the functions that _MOTIF_WM_HINTS allows
//   x11_wm close WINDOW
//       sends WM_DELETE_WINDOW; fails if the window does not take it
//   x11_wm wm-running [--wait SECONDS]
//       waits for a (reparenting) window manager to take windows on
//   x11_wm maximize WINDOW
//       asks the window manager to maximize it, as a pager does
//   x11_wm cover WINDOW
//       puts a magenta window over it and takes it away again, so that the
//       program must repaint what was under it
//   x11_wm has-focus WINDOW [--wait SECONDS]
//       waits for WINDOW to hold the keyboard focus
//   x11_wm focus-elsewhere
//       maps a small window of its own in the screen's bottom right corner
//       and gives it the focus, as choosing another program does; prints
//       "focused" once it has it and keeps the window until killed
//   x11_wm grab-keyboard
//       grabs the keyboard and lets it go, as a global hot key does
//   x11_wm set-resources TEXT
//       puts TEXT on the root window as the desktop's resources (what xrdb
//       keeps there, such as "Xft.dpi: 144")
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

Display* display;

Atom AtomNamed(const char* name) { return XInternAtom(display, name, False); }

std::string NameOfAtom(Atom a)
{
    if (a == None) return "None";
    char* name = XGetAtomName(display, a);
    std::string s = name ? name : "?";
    if (name) XFree(name);
    return s;
}

struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> bytes;  // format 8
    std::vector<unsigned long> items;  // format 32
};

bool ReadProperty(Window w, Atom name, Property& p)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, name, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        type == None) {
        if (data) XFree(data);
        return false;
    }
    p.type = type;
    p.format = format;
    if (format == 8) p.bytes.assign(data, data + count);
    if (format == 32) p.items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    XFree(data);
    return true;
}

std::string TextOf(const Property& p) { return std::string(p.bytes.begin(), p.bytes.end()); }

// WM_NAME in whatever encoding the program chose, as UTF-8.
std::string WmNameUtf8(Window w)
{
    XTextProperty text;
    if (!XGetWMName(display, w, &text)) return "";
    char** list = nullptr;
    int count = 0;
    std::string s;
    if (Xutf8TextPropertyToTextList(display, &text, &list, &count) >= Success && count > 0) s = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
    return s;
}

long PidOf(Window w)
{
    Property p;
    if (!ReadProperty(w, AtomNamed("_NET_WM_PID"), p) || p.items.size() != 1) return -1;
    return static_cast<long>(p.items[0]);
}

std::string NetWmName(Window w)
{
    Property p;
    return ReadProperty(w, AtomNamed("_NET_WM_NAME"), p) ? TextOf(p) : "";
}

std::string AtomList(Window w, const char* property)
{
    Property p;
    std::string s;
    if (!ReadProperty(w, AtomNamed(property), p)) return "-";
    for (unsigned long a : p.items) s += (s.empty() ? "" : " ") + NameOfAtom(a);
    return s.empty() ? "-" : s;
}

// Every window; under a reparenting window manager the program's windows
// are inside its frames.
void AllWindows(Window w, std::vector<Window>& out)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        out.push_back(children[i]);
        AllWindows(children[i], out);
    }
    if (children) XFree(children);
}

bool Viewable(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

int Find(int argc, char** argv)
{
    long pid = -1;
    const char* name = nullptr;
    bool gone = false;
    double wait = 0;
    for (int i = 0; i < argc; ++i) {
        if (!strcmp(argv[i], "--pid") && i + 1 < argc) pid = atol(argv[++i]);
        else if (!strcmp(argv[i], "--name") && i + 1 < argc) name = argv[++i];
        else if (!strcmp(argv[i], "--gone")) gone = true;
        else if (!strcmp(argv[i], "--wait") && i + 1 < argc) wait = atof(argv[++i]);
        else return 2;
    }
    if (pid < 0 && !name) return 2;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    for (;;) {
        std::vector<Window> all, found;
        AllWindows(DefaultRootWindow(display), all);
        for (Window w : all) {
            if (!Viewable(w)) continue;
            if (pid >= 0 && PidOf(w) != pid) continue;
            if (name && NetWmName(w) != name && WmNameUtf8(w) != name) continue;
            found.push_back(w);
        }
        if (gone ? found.empty() : !found.empty()) {
            for (Window w : found) printf("0x%lx\n", w);
            return 0;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "x11_wm: %s viewable window with%s%s%s%s\n", gone ? "still a" : "no",
                    pid >= 0 ? " pid " : "", pid >= 0 ? std::to_string(pid).c_str() : "", name ? " name " : "",
                    name ? name : "");
            for (Window w : all) {
                XWindowAttributes a;
                Window root, parent, *children = nullptr;
                unsigned count = 0;
                if (pid < 0 || PidOf(w) != pid || !XGetWindowAttributes(display, w, &a) ||
                    !XQueryTree(display, w, &root, &parent, &children, &count))
                    continue;
                if (children) XFree(children);
                fprintf(stderr, "  window 0x%lx '%s': map state %d, parent 0x%lx, %dx%d+%d+%d\n", w,
                        NetWmName(w).c_str(), a.map_state, parent, a.width, a.height, a.x, a.y);
            }
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Describe(Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return 1;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    printf("geometry %d %d %d %d\n", x, y, a.width, a.height);
    printf("viewable %d\n", a.map_state == IsViewable);
    XClassHint cls;
    if (XGetClassHint(display, w, &cls)) {
        printf("wm_class %s %s\n", cls.res_name, cls.res_class);
        XFree(cls.res_name);
        XFree(cls.res_class);
    }
    printf("net_wm_pid %ld\n", PidOf(w));
    Property p;
    if (ReadProperty(w, XA_WM_CLIENT_MACHINE, p)) printf("wm_client_machine %s\n", TextOf(p).c_str());
    if (ReadProperty(w, AtomNamed("_NET_WM_NAME"), p))
        printf("net_wm_name %s %s\n", NameOfAtom(p.type).c_str(), TextOf(p).c_str());
    printf("wm_name %s\n", WmNameUtf8(w).c_str());
    Window owner = 0;
    printf("transient_for 0x%lx\n", XGetTransientForHint(display, w, &owner) ? owner : 0);
    printf("wm_protocols %s\n", AtomList(w, "WM_PROTOCOLS").c_str());
    printf("net_wm_window_type %s\n", AtomList(w, "_NET_WM_WINDOW_TYPE").c_str());
    printf("net_wm_state %s\n", AtomList(w, "_NET_WM_STATE").c_str());
    XSizeHints hints = {};
    long supplied = 0;
    if (XGetWMNormalHints(display, w, &hints, &supplied) && (hints.flags & PMinSize))
        printf("min_size %d %d\n", hints.min_width, hints.min_height);
    // The functions a Motif-minded window manager offers, when limited.
    if (ReadProperty(w, AtomNamed("_MOTIF_WM_HINTS"), p) && p.items.size() >= 2 && (p.items[0] & 1)) {
        static const char* const names[] = {"all", "resize", "move", "minimize", "maximize", "close"};
        std::string functions;
        for (int bit = 0; bit < 6; ++bit)
            if (p.items[1] & (1ul << bit)) functions += std::string(functions.empty() ? "" : " ") + names[bit];
        printf("motif_functions %s\n", functions.empty() ? "none" : functions.c_str());
    }
    return 0;
}

int Close(Window w)
{
    Atom deleteWindow = AtomNamed("WM_DELETE_WINDOW");
    Atom* protocols = nullptr;
    int count = 0;
    bool takes = false;
    if (XGetWMProtocols(display, w, &protocols, &count)) {
        for (int i = 0; i < count; ++i) takes = takes || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    if (!takes) {
        fprintf(stderr, "x11_wm: window 0x%lx does not list WM_DELETE_WINDOW in WM_PROTOCOLS\n", w);
        return 1;
    }
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = AtomNamed("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XSync(display, False);
    return 0;
}

// Whether a window manager takes windows on. The check property comes
// before it handles map requests, and one that starts may drop those made
// meanwhile, so a new probe goes up every 100 ms.
bool ReparentsAProbe(std::chrono::steady_clock::time_point deadline)
{
    Window root = DefaultRootWindow(display);
    bool reparented = false;
    while (!reparented && std::chrono::steady_clock::now() < deadline) {
        Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, probe, StructureNotifyMask);
        XMapWindow(display, probe);
        XFlush(display);
        for (int i = 0; i < 10 && !reparented; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            XEvent e;
            while (!reparented && XCheckWindowEvent(display, probe, StructureNotifyMask, &e))
                reparented = e.type == ReparentNotify && e.xreparent.parent != root;
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
    }
    return reparented;
}

int WmRunning(int argc, char** argv)
{
    double wait = argc == 2 && !strcmp(argv[0], "--wait") ? atof(argv[1]) : 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(wait * 1000));
    for (;;) {
        Property p;
        if (ReadProperty(DefaultRootWindow(display), AtomNamed("_NET_SUPPORTING_WM_CHECK"), p) && p.items.size() == 1)
            return ReparentsAProbe(deadline) ? 0 : 1;
        if (std::chrono::steady_clock::now() > deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

int Maximize(Window w)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = AtomNamed("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = static_cast<long>(AtomNamed("_NET_WM_STATE_MAXIMIZED_VERT"));
    e.xclient.data.l[2] = static_cast<long>(AtomNamed("_NET_WM_STATE_MAXIMIZED_HORZ"));
    e.xclient.data.l[3] = 2;  // asked for by a pager
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
    return 0;
}

int Cover(Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return 1;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;  // not for a window manager to place
    attributes.background_pixel = 0xFF00FF;
    Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, a.width, a.height, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    XDestroyWindow(display, cover);
    XSync(display, False);
    return 0;
}

bool HasFocus(Window w)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == w;
}

int WaitForFocus(int argc, char** argv)
{
    if (argc < 1) return 2;
    Window w = static_cast<Window>(strtoul(argv[0], nullptr, 0));
    double wait = argc == 3 && !strcmp(argv[1], "--wait") ? atof(argv[2]) : 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    while (!HasFocus(w)) {
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "x11_wm: window 0x%lx does not have the focus\n", w);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

volatile sig_atomic_t stopped;

int FocusElsewhere()
{
    const int size = 16;
    Window root = DefaultRootWindow(display);
    int x = DisplayWidth(display, DefaultScreen(display)) - size, y = DisplayHeight(display, DefaultScreen(display)) - size;
    Window w = XCreateSimpleWindow(display, root, x, y, size, size, 0, 0, 0xFFFFFF);
    // Placed where the tests' windows never are, even under a window manager.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | PPosition;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(display, w, hints);
    XFree(hints);
    XSelectInput(display, w, StructureNotifyMask);
    XMapRaised(display, w);
    XEvent e;
    do XWindowEvent(display, w, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!HasFocus(w)) {
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "x11_wm: the new window does not get the focus\n");
            return 1;
        }
        XSetInputFocus(display, w, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    printf("focused\n");
    fflush(stdout);
    signal(SIGTERM, [](int) { stopped = 1; });
    while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}

int GrabKeyboard()
{
    Window root = DefaultRootWindow(display);
    if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        fprintf(stderr, "x11_wm: cannot grab the keyboard\n");
        return 1;
    }
    XSync(display, False);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    return 0;
}

int SetResources(const char* text)
{
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
    XSync(display, False);
    return 0;
}

int Command(int argc, char** argv)
{
    std::string command = argv[1];
    if (command == "find") return Find(argc - 2, argv + 2);
    if (command == "wm-running") return WmRunning(argc - 2, argv + 2);
    if (command == "has-focus") return WaitForFocus(argc - 2, argv + 2);
    if (command == "focus-elsewhere") return argc == 2 ? FocusElsewhere() : 2;
    if (command == "grab-keyboard") return argc == 2 ? GrabKeyboard() : 2;
    if (command == "set-resources") return argc == 3 ? SetResources(argv[2]) : 2;
    if (argc != 3) return 2;
    Window w = static_cast<Window>(strtoul(argv[2], nullptr, 0));
    if (command == "describe") return Describe(w);
    if (command == "close") return Close(w);
    if (command == "maximize") return Maximize(w);
    if (command == "cover") return Cover(w);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: x11_wm find [--pid PID] [--name NAME] [--gone] [--wait S] | wm-running [--wait S] | describe|close|maximize|cover WINDOW | has-focus WINDOW [--wait S] | focus-elsewhere | grab-keyboard | set-resources TEXT\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "x11_wm: cannot open the display\n");
        return 2;
    }
    // Windows come and go while we look at them; a request on one that went
    // is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int status = Command(argc, argv);
    XCloseDisplay(display);
    return status;
}
