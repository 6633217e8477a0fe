// The x11 backend's connection: opening the display, checking that it can
// show our pixels as they are, and the error handlers.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/accessibility_bus.h"
#include "backend/scale.h"
#include "backend/x11_internal.h"

X11State x11;

namespace {

bool trapping;
bool trappedError;
std::string displayName;

int OnXError(Display* display, XErrorEvent* e)
{
    if (trapping) {
        trappedError = true;
        return 0;
    }
    // Not fatal: a request on a window that is already gone is no reason to
    // end the program.
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    fprintf(stderr, "busolka: X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
            e->resourceid);
    return 0;
}

int OnXIoError(Display*) { X11ConnectionLost(); }

bool HostIsLsbFirst()
{
    const uint32_t one = 1;
    return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

int BitsPerPixelOfDepth(Display* display, int depth)
{
    int count = 0, bits = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

// Our pixels are 0x00RRGGBB words; the display must take them unconverted.
bool VisualTakesOurPixels(Display* display, int screen)
{
    Visual* v = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    int bits = BitsPerPixelOfDepth(display, depth);
    if (v->c_class == TrueColor && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
        depth >= 24 && bits == 32)
        return true;
    fprintf(stderr,
            "busolka: the X display %s has a default visual this program cannot show: it needs TrueColor, "
            "depth 24 in 32 bits a pixel, masks 0xFF0000/0xFF00/0xFF (it has class %d, depth %d in %d bits, "
            "masks 0x%lX/0x%lX/0x%lX)\n",
            displayName.c_str(), v->c_class, depth, bits, v->red_mask, v->green_mask, v->blue_mask);
    return false;
}

Atom Intern(const char* name) { return XInternAtom(x11.display, name, False); }

void InternAtoms()
{
    X11Atoms& a = x11.atoms;
    a.wmProtocols = Intern("WM_PROTOCOLS");
    a.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
    a.utf8String = Intern("UTF8_STRING");
    a.netWmName = Intern("_NET_WM_NAME");
    a.netWmPid = Intern("_NET_WM_PID");
    a.netWmState = Intern("_NET_WM_STATE");
    a.netWmStateModal = Intern("_NET_WM_STATE_MODAL");
    a.netWmStateMaxVert = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
    a.netWmStateMaxHorz = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    a.netWmWindowType = Intern("_NET_WM_WINDOW_TYPE");
    a.netWmWindowTypeDialog = Intern("_NET_WM_WINDOW_TYPE_DIALOG");
    a.netWmWindowTypeNormal = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
    a.netSupportingWmCheck = Intern("_NET_SUPPORTING_WM_CHECK");
    a.motifWmHints = Intern("_MOTIF_WM_HINTS");
}

// Xft.dpi from the resource database that the desktop keeps on the root
// window; 0 when it is not set.
double XftDpi(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db) return 0;
    char* type = nullptr;
    XrmValue value = {};
    double dpi = 0;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) dpi = atof(value.addr);
    XrmDestroyDatabase(db);
    return dpi;
}

// The layer's screen is the X screen divided by the scale.
RECT OnXScreen(HWND, const RECT& r)
{
    return RECT{X11Display(r.left), X11Display(r.top), X11Display(r.right), X11Display(r.bottom)};
}

// The window manager draws the frames: the tree is USER's as it is.
const AccessibleHost accessibleHost = {.decorate = nullptr, .press = nullptr, .toDisplay = OnXScreen};

// The whole scale at which a window of `window` logical pixels fits the
// screen it opens on, the default screen.
int ScaleFor(SIZE window)
{
    SIZE screen = {DisplayWidth(x11.display, x11.screen), DisplayHeight(x11.display, x11.screen)};
    return DesktopScale(getenv("BUSOLKA_SCALE"), getenv("GDK_SCALE"), x11.dpi, window, screen);
}

ConnectResult Connect()
{
    const char* env = getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        if (!env || !*env)
            fprintf(stderr, "busolka: cannot open an X display: DISPLAY is not set\n");
        else
            fprintf(stderr, "busolka: cannot open the X display DISPLAY=%s\n", env);
        return ConnectResult::NoDisplay;
    }
    displayName = std::string("DISPLAY=") + DisplayString(display);
    int screen = DefaultScreen(display);
    if (!VisualTakesOurPixels(display, screen)) {
        XCloseDisplay(display);
        return ConnectResult::NoDisplay;
    }
    x11.display = display;
    x11.screen = screen;
    x11.root = RootWindow(display, screen);
    x11.visual = DefaultVisual(display, screen);
    x11.depth = DefaultDepth(display, screen);
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);
    // A write to a server that has gone would otherwise kill us by SIGPIPE
    // before Xlib can report the lost connection.
    struct sigaction old = {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);

    XGCValues values = {};
    values.graphics_exposures = False;
    x11.gc = XCreateGC(display, x11.root, GCGraphicsExposures, &values);
    int opcode, event, error, major, minor;
    Bool pixmaps;
    // Asked plainly first: libXext complains on stderr about a missing one.
    // Shared images are read in the server's byte order, unconverted.
    x11.shmUsable = XQueryExtension(display, "MIT-SHM", &opcode, &event, &error) &&
                    XShmQueryVersion(display, &major, &minor, &pixmaps) &&
                    (ImageByteOrder(display) == LSBFirst) == HostIsLsbFirst();
    // Held keys repeat as presses alone, as on Windows.
    Bool detectable;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    InternAtoms();
    x11.dpi = XftDpi(display);
    x11.scale = ScaleFor(SIZE{0, 0});
    x11.scaleSettled = false;
    StartAccessibilityBus(&accessibleHost);
    return ConnectResult::Connected;
}

void Disconnect()
{
    StopAccessibilityBus();
    if (!x11.display || x11.lost) return;
    for (X11Window* bw : x11.windows) {
        X11DestroyFramebuffer(bw);
        bw->xwindow = 0;
    }
    x11.windows.clear();
    XFreeGC(x11.display, x11.gc);
    XCloseDisplay(x11.display);
    x11.display = nullptr;
}

void ScreenSize(int* width, int* height)
{
    if (!x11.display) {
        *width = *height = 0;
        return;
    }
    *width = X11Logical(DisplayWidth(x11.display, x11.screen));
    *height = X11Logical(DisplayHeight(x11.display, x11.screen));
}

XWindow SupportingWindowOf(XWindow w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XWindow found = 0;
    if (XGetWindowProperty(x11.display, w, x11.atoms.netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        found = static_cast<XWindow>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

}  // namespace

[[noreturn]] void X11ConnectionLost()
{
    x11.lost = true;
    std::string why = "lost the connection to the X server (" + displayName + ")";
    UserDisplayLost(why.c_str());
}

void X11SettleScale(SIZE window)
{
    if (x11.scaleSettled || !x11.display) return;
    x11.scale = ScaleFor(window);
    x11.scaleSettled = true;
}

bool X11RequestFails(void (*request)(void* context), void* context)
{
    XSync(x11.display, False);
    trapping = true;
    trappedError = false;
    request(context);
    XSync(x11.display, False);
    trapping = false;
    return trappedError;
}

bool X11HaveWindowManager()
{
    XWindow check = SupportingWindowOf(x11.root);
    if (!check) return false;
    // A window manager that died leaves the root's property behind; its
    // check window, gone with it, no longer points at itself.
    struct Probe {
        XWindow window, found;
    } probe = {check, 0};
    bool failed = X11RequestFails(
        [](void* p) {
            Probe* probe = static_cast<Probe*>(p);
            probe->found = SupportingWindowOf(probe->window);
        },
        &probe);
    return !failed && probe.found == check;
}

extern const Backend X11Backend = {
    .name = "x11",
    .description = "windows on an X server",
    .variables = "DISPLAY, XAUTHORITY, GDK_SCALE, BUSOLKA_SCALE",
    .flags = BackendShowsWindows,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = X11CreateWindow,
    .DestroyWindow = X11DestroyWindow,
    .SetTitle = X11SetTitle,
    .SetClosable = X11SetClosable,
    .Show = X11Show,
    .SetClientRect = X11SetClientRect,
    .CreateFramebuffer = X11CreateFramebuffer,
    .PresentFramebuffer = X11PresentFramebuffer,
    .DestroyFramebuffer = X11DestroyFramebuffer,
    .PollEvents = X11PollEvents,
    .WaitEvents = X11WaitEvents,
};
