// The real program on the headless backend in this process, played by the
// fuzzer: an input is a list of steps (resizes, clicks, presses of the bar's
// buttons, exposes, close requests with their answer, keys, stroke text), and
// the program's invariants are checked after every step and during every
// paint. A breach, or any end of the process, aborts with what was seen and
// the input's steps as a headless script.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "abacus/abacus.h"
#include "abacus/value_readout.h"
#include "app/main_window.h"
#include "backend/headless.h"
#include "backend/keys.h"
#include "gfx/drawing_surface.h"
#include "kernel/process.h"
#include "lettering/glyph_index.h"
#include "lettering/stroke_text.h"
#include "trace.h"
#include "backend/backend.h"
#include "user/geometry.h"
#include "user/user_query.h"
#include "user/window.h"

namespace {

// The client area of the 440x600 window as the program starts.
const int StartWidth = 424, StartHeight = 561;
const int MaxSize = 8000;
const size_t MaxTextLength = 1024;
// No step of the program needs more; a queue that never empties is a fault.
const int MaxMessagesPerStep = 5000;
// The layer's controls keep one brush per system colour, in 32 slots.
const int MaxLayerObjects = 32;
// The fuzzer's own stroke text bracket, as PageSequence draws a page.
const UINT TextBracket = WM_USER + 1;

std::string steps;  // this input so far, as a headless script

[[noreturn]] void Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "busolka_fuzz: ");
    vfprintf(stderr, format, args);
    va_end(args);
    fprintf(stderr, "\nbusolka_fuzz: the steps of this input, as a headless script:\n%s", steps.c_str());
    abort();
}

void Log(const char* format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    steps += line;
    steps += '\n';
}

std::string RectText(const RECT& r)
{
    char text[80];
    snprintf(text, sizeof text, "[%ld,%ld)-[%ld,%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
             static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

// The input, read from the front; past its end every read gives 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t U16()
    {
        unsigned high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    uint32_t U32()
    {
        uint32_t high = U16();
        return high << 16 | U16();
    }
    std::vector<char> Bytes(size_t n)
    {
        n = std::min(n, size_ - pos_);
        std::vector<char> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// --- What runs when the rasterizer paints ---------------------------------

// The window procedures running, innermost last. Each is wrapped so that a
// paint can be told apart by whose it is and what it handles.
struct Frame {
    Window* window;
    UINT message;
    Region update;  // for WM_PAINT: what BeginPaint is about to take
    int openDcs;    // device contexts obtained when it began
    RECT client;    // the main window's, which no painting message changes
};

std::vector<Frame> frames;
Window* mainWindow;
WNDPROC mainProc, buttonProc, boxProc;

RECT Client() { return mainWindow ? ClientRectOf(mainWindow) : RECT{0, 0, 0, 0}; }

LRESULT Framed(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowFromHandle(hwnd);
    frames.push_back(Frame{w, message, w && message == WM_PAINT ? w->update : Region{}, UserOpenDcCount(), Client()});
    LRESULT result = proc(hwnd, message, wParam, lParam);
    if (UserOpenDcCount() != frames.back().openDcs)
        Fail("%d device contexts were obtained while handling message 0x%04x of window %p, and %d at its end",
             frames.back().openDcs, message, static_cast<void*>(w), UserOpenDcCount());
    frames.pop_back();
    return result;
}

LRESULT CALLBACK FramedMain(HWND h, UINT m, WPARAM w, LPARAM l) { return Framed(mainProc, h, m, w, l); }
LRESULT CALLBACK FramedButton(HWND h, UINT m, WPARAM w, LPARAM l) { return Framed(buttonProc, h, m, w, l); }
LRESULT CALLBACK FramedBox(HWND h, UINT m, WPARAM w, LPARAM l) { return Framed(boxProc, h, m, w, l); }

bool Inside(const RECT& outer, const RECT& r)
{
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// The rectangles of a region are disjoint, so their overlaps add up.
bool Covers(const Region& region, const RECT& r)
{
    int64_t covered = 0;
    for (const RECT& part : region.rects) {
        RECT o = RectIntersection(part, r);
        if (!RectIsEmpty(o)) covered += int64_t{o.right - o.left} * (o.bottom - o.top);
    }
    return covered == int64_t{r.right - r.left} * (r.bottom - r.top);
}

const Frame* EnclosingPaint(const Window* w)
{
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->window == w && it->message == WM_PAINT) return &*it;
    return nullptr;
}

void CheckMainWindowPaint(const Frame& f, const RECT& painted)
{
    const RECT& client = f.client;
    switch (f.message) {
    case WM_PAINT:
    case WM_LBUTTONDOWN:
    case WM_COMMAND:
    case TextBracket: {
        RECT drawingArea = {0, ButtonBarHeight, client.right, client.bottom};
        if (!Inside(drawingArea, painted))
            Fail("%s was painted outside the drawing area %s while handling message 0x%04x", RectText(painted).c_str(),
                 RectText(drawingArea).c_str(), f.message);
        if (f.message == WM_PAINT && !Covers(f.update, painted))
            Fail("%s was painted outside the update region (bounds %s) of the paint", RectText(painted).c_str(),
                 RectText(RegionBounds(f.update)).c_str());
        return;
    }
    case WM_ERASEBKGND: {
        // The class background erases what BeginPaint took, the bar included.
        const Frame* paint = EnclosingPaint(mainWindow);
        if (!paint || !Covers(paint->update, painted))
            Fail("the erase painted %s outside the update region of its paint", RectText(painted).c_str());
        return;
    }
    default:
        Fail("%s was painted while handling message 0x%04x", RectText(painted).c_str(), f.message);
    }
}

// A button of the bar paints within its own rectangle, and in a paint within
// its own update region.
void CheckButtonPaint(const Frame& f, const RECT& painted)
{
    POINT o = ClientOriginInTopLevel(f.window);
    RECT c = ClientRectOf(f.window);
    RECT own = {o.x, o.y, o.x + c.right, o.y + c.bottom};
    if (!Inside(own, painted))
        Fail("button %d painted %s outside itself, %s", f.window->id, RectText(painted).c_str(), RectText(own).c_str());
    if (f.message != WM_PAINT) return;
    Region update = f.update;
    RegionOffset(update, o.x, o.y);
    if (!Covers(update, painted))
        Fail("button %d painted %s outside its update region", f.window->id, RectText(painted).c_str());
}

void OnPainted(const Surface* surface, const RECT& painted)
{
    // Message boxes paint their own framebuffers.
    if (!mainWindow || surface != &mainWindow->surface) return;
    if (frames.empty()) Fail("%s was painted with no window procedure running", RectText(painted).c_str());
    const Frame& f = frames.back();
    if (f.window == mainWindow)
        CheckMainWindowPaint(f, painted);
    else if (f.window && f.window->parent == mainWindow)
        CheckButtonPaint(f, painted);
    else
        Fail("window %p, not the main window or a button of its bar, painted %s in the main window",
             static_cast<void*>(f.window), RectText(painted).c_str());
}

// --- Pens and brushes -------------------------------------------------------

bool started;  // the program has made its window, pens and brushes
std::map<COLORREF, int> programPens, programBrushes;
int layerObjects;
DrawingSurfaceType palette;  // as CreatePensAndBrushes left it

void OnTrace(const TraceCall& call)
{
    if (call.name[0] != 'C') return;
    bool pen = strcmp(call.name, "CreatePen") == 0;
    if (!pen && strcmp(call.name, "CreateSolidBrush") != 0) return;
    // What the buttons and message boxes make is the layer's, not the program's.
    if (!frames.empty() && frames.back().window != mainWindow) {
        ++layerObjects;
        return;
    }
    if (started) Fail("the program created a %s after start-up", pen ? "pen" : "brush");
    ++(pen ? programPens : programBrushes)[static_cast<COLORREF>(call.args[pen ? 2 : 0])];
}

void CheckPaletteMadeOnce()
{
    const std::map<COLORREF, int> once = {{RGB(0, 255, 0), 1}, {RGB(255, 255, 0), 1}, {RGB(0, 0, 255), 1}};
    if (programPens != once || programBrushes != once)
        Fail("the program made %zu pen colours and %zu brush colours, not one pen and one brush of each of its three",
             programPens.size(), programBrushes.size());
}

bool SamePalette(const DrawingSurfaceType& a, const DrawingSurfaceType& b)
{
    return a.greenPen == b.greenPen && a.yellowPen == b.yellowPen && a.bluePen == b.bluePen &&
           a.greenBrush == b.greenBrush && a.yellowBrush == b.yellowBrush && a.blueBrush == b.blueBrush;
}

// --- The state between steps ----------------------------------------------

// The counts read as thousandths: wires 1..6 are the whole places, 7..9 the
// decimals, and a count of 10 is worth ten of its place.
int64_t Thousandths()
{
    int64_t t = 0;
    for (int wire = 1; wire <= MaxWires; ++wire) t = t * 10 + AbacusState.leftCount[wire];
    return t;
}

std::string ExpectedReadout(int64_t thousandths)
{
    char fraction[8];
    snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(thousandths % 1000));
    std::string text = std::to_string(thousandths / 1000) + fraction;
    if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
    return text;
}

void CheckState()
{
    std::string counts;
    for (int wire = 1; wire <= MaxWires; ++wire) {
        int32_t n = AbacusState.leftCount[wire];
        if (n < 0 || n > BeadsPerWire) Fail("wire %d counts %d", wire, n);
        counts += std::to_string(n) + (wire < MaxWires ? "," : "");
    }
    const int64_t t = Thousandths();
    const std::string want = ExpectedReadout(t);
    if (valueTextLength >= sizeof valueText || std::string(valueText, valueTextLength) != want ||
        valueText[valueTextLength] != 0)
        Fail("the readout shows '%.*s' for the counts %s, not '%s'", static_cast<int>(std::min(valueTextLength, sizeof valueText)),
             valueText, counts.c_str(), want.c_str());
    if (std::llround(AbacusValue() * 1000) != t) Fail("AbacusValue() is %.17g for the counts %s", AbacusValue(), counts.c_str());
    if (UserOpenDcCount() != 0) Fail("%d device contexts are still obtained between steps", UserOpenDcCount());
    if (UserMessageBox()) Fail("a message box is still open between steps");
    if (!IsWindowEnabled(HandleOf(mainWindow))) Fail("the main window stays disabled");
    if (!frames.empty()) Fail("%zu window procedures still run between steps", frames.size());
    if (!SamePalette(palette, DrawingSurface)) Fail("the program's pens or brushes were replaced");
    if (layerObjects > MaxLayerObjects) Fail("the layer's controls made %d pens and brushes", layerObjects);
}

// --- Driving the program ----------------------------------------------------

int quitCode;

// Handles what waits, as the program's loop would, but never waits itself.
// True once WM_QUIT came: the program's end for this input.
bool Pump()
{
    MSG m;
    for (int n = 0; n < MaxMessagesPerStep; ++n) {
        if (!PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) return false;
        if (m.message == WM_QUIT) {
            quitCode = static_cast<int>(m.wParam);
            return true;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    Fail("the message queue did not empty within %d messages", MaxMessagesPerStep);
}

void Resize(int width, int height)
{
    RECT c = UserClientScreenRect(mainWindow);
    UserMaximizedChanged(mainWindow, false);
    UserClientMoved(mainWindow, c.left, c.top, width, height);
}

void Press(Window* w, int x, int y, bool down)
{
    UserMouseMove(w, x, y);
    UserMouseButton(w, x, y, MouseButton::Left, down);
}

void Click(int x, int y)
{
    Press(mainWindow, x, y, true);
    UserMouseButton(mainWindow, x, y, MouseButton::Left, false);
}

// Sizes are mostly those of screens, sometimes up to the largest: those
// are slow to paint.
int Size(Reader& in)
{
    bool large = (in.Byte() & 7) == 7;
    return in.U16() % (large ? MaxSize + 1 : 1201);
}

// Near the client area mostly, where the wires and buttons are; anywhere in
// 16 bits otherwise.
int Coordinate(Reader& in, int extent)
{
    bool anywhere = in.Byte() & 1;
    uint16_t v = in.U16();
    return anywhere ? static_cast<int16_t>(v) : v % (extent + 17) - 8;
}

int Extent(Reader& in, int extent)
{
    bool anywhere = in.Byte() & 1;
    uint16_t v = in.U16();
    return anywhere ? v % 32768 : v % (extent + 17);
}

// Frame points: small, or any 32-bit value.
int32_t FramePoint(Reader& in)
{
    bool any = in.Byte() & 1;
    return any ? static_cast<int32_t>(in.U32()) : static_cast<int16_t>(in.U16());
}

const char* const KeyNames[] = {"space", "Return", "Tab", "Escape", "y"};
// Keys that move the focus in the Exit box or are ignored there.
const char* const BoxKeyNames[] = {"Tab", "Left", "Right", "Escape", "alt+F4"};

ScriptCommand Command(ScriptCommand::Op op, int line)
{
    ScriptCommand c{};
    c.op = op;
    c.line = line;
    return c;
}

ScriptCommand KeyCommand(const char* spec, int line)
{
    ScriptCommand c = Command(ScriptCommand::Key, line);
    c.alt = strncmp(spec, "alt+", 4) == 0;
    c.text = c.alt ? spec + 4 : spec;
    if (!VirtualKeyOfName(c.text.c_str(), &c.vk, &c.ch)) Fail("no key named %s", spec);
    return c;
}

void Key(const char* spec)
{
    ScriptCommand c = KeyCommand(spec, 0);
    UserKey(nullptr, c.vk, c.ch, true, c.alt, false);
    UserKey(nullptr, c.vk, c.ch, false, c.alt, false);
}

// One command for the open Exit box's loop; `focus` follows the keys (0 is Yes).
ScriptCommand BoxStep(Reader& in, int line, int& focus)
{
    RECT c = Client();
    switch (in.Byte() % 4) {
    case 0: {
        ScriptCommand s = Command(ScriptCommand::Resize, line);
        s.args[0] = Size(in);
        s.args[1] = Size(in);
        Log("resize %d %d", s.args[0], s.args[1]);
        return s;
    }
    case 1: {
        ScriptCommand s = Command(ScriptCommand::Expose, line);
        s.args[0] = Coordinate(in, c.right);
        s.args[1] = Coordinate(in, c.bottom);
        s.args[2] = Extent(in, c.right);
        s.args[3] = Extent(in, c.bottom);
        Log("expose %d %d %d %d", s.args[0], s.args[1], s.args[2], s.args[3]);
        return s;
    }
    case 2: {
        // The main window is disabled: this click must change nothing.
        ScriptCommand s = Command(ScriptCommand::Click, line);
        s.args[0] = Coordinate(in, c.right);
        s.args[1] = Coordinate(in, c.bottom);
        Log("click %d %d", s.args[0], s.args[1]);
        return s;
    }
    default: {
        const char* name = BoxKeyNames[in.Byte() % 5];
        if (strcmp(name, "Tab") == 0 || strcmp(name, "Left") == 0 || strcmp(name, "Right") == 0) focus = 1 - focus;
        Log("key %s", name);
        return KeyCommand(name, line);
    }
    }
}

bool CloseStep(Reader& in, int line)
{
    const uint8_t how = in.Byte();
    const bool byKey = how & 1;
    const int boxSteps = (how >> 1) % 4;
    std::vector<ScriptCommand> commands;
    Log("%s", byKey ? "key alt+F4" : "close");
    int focus = 0;
    for (int i = 0; i < boxSteps; ++i) commands.push_back(BoxStep(in, line, focus));
    bool yes = false;
    const char* const answers[] = {"yes", "no", "y", "n", "Return", "space"};
    const char* answer = answers[in.Byte() % 6];
    if (strcmp(answer, "yes") == 0 || strcmp(answer, "no") == 0) {
        ScriptCommand s = Command(ScriptCommand::Answer, line);
        s.text = answer;
        commands.push_back(s);
        yes = s.text == "yes";
        Log("answer %s", answer);
    } else {
        commands.push_back(KeyCommand(answer, line));
        yes = strcmp(answer, "y") == 0 || ((strcmp(answer, "Return") == 0 || strcmp(answer, "space") == 0) && focus == 0);
        Log("key %s", answer);
    }
    for (const ScriptCommand& c : commands) HeadlessQueueCommand(c);
    if (byKey)
        Key("alt+F4");
    else
        UserCloseRequested(mainWindow);
    bool quit = Pump();
    if (HeadlessPendingCommands() != 0)
        Fail("the Exit box ended with %zu of its commands not run", HeadlessPendingCommands());
    if (quit != yes) Fail("the answer %s %s", answer, quit ? "ended the program" : "did not end the program");
    if (quit && quitCode != 0) Fail("Yes ended the program with code %d", quitCode);
    return quit;
}

// Stroke text over the cleared drawing area, in a bracket as a page is drawn.
void TextStep(Reader& in)
{
    TextFrame frame;
    frame.origin = {FramePoint(in), FramePoint(in)};
    frame.baselineEnd = {FramePoint(in), FramePoint(in)};
    frame.top = {FramePoint(in), FramePoint(in)};
    std::vector<char> text = in.Bytes(in.U16() % (MaxTextLength + 1));
    Log("# stroke text of %zu bytes, origin %d %d, baseline end %d %d, top %d %d", text.size(), frame.origin.x,
        frame.origin.y, frame.baselineEnd.x, frame.baselineEnd.y, frame.top.x, frame.top.y);
    HWND window = HandleOf(mainWindow);
    frames.push_back(Frame{mainWindow, TextBracket, {}, UserOpenDcCount(), Client()});
    GetClientRect(window, &ClientRect);
    DrawingSurface.dc = GetDC(window);
    ClearDrawingArea();
    DrawStrokeText(text.data(), text.size(), frame);
    ReleaseDC(window, DrawingSurface.dc);
    if (UserOpenDcCount() != frames.back().openDcs) Fail("the stroke text bracket left a device context obtained");
    frames.pop_back();
}

// One step; true if it ended the program.
bool Step(Reader& in, int line)
{
    RECT c = Client();
    const int op = in.Byte() % 10;
    switch (op) {
    case 0: {
        int w = Size(in), h = Size(in);
        Log("resize %d %d", w, h);
        Resize(w, h);
        break;
    }
    case 1: {
        int x = Coordinate(in, c.right), y = Coordinate(in, c.bottom);
        Log("click %d %d", x, y);
        Click(x, y);
        break;
    }
    case 2:
    case 3: {
        bool down = op == 2;
        int x = Coordinate(in, c.right), y = Coordinate(in, c.bottom);
        Log("%s %d %d", down ? "down" : "up", x, y);
        Press(mainWindow, x, y, down);
        break;
    }
    case 4: {
        int x = Coordinate(in, c.right), y = Coordinate(in, c.bottom);
        Log("# move %d %d", x, y);
        UserMouseMove(mainWindow, x, y);
        break;
    }
    case 5: {
        int id = ID_RESET + in.Byte() % 3;
        POINT centre;
        if (!UserChildCentre(mainWindow, id, &centre)) Fail("the bar has no button %d", id);
        Log("click %ld %ld", static_cast<long>(centre.x), static_cast<long>(centre.y));
        Click(centre.x, centre.y);
        break;
    }
    case 6: {
        int x = Coordinate(in, c.right), y = Coordinate(in, c.bottom);
        int w = Extent(in, c.right), h = Extent(in, c.bottom);
        Log("expose %d %d %d %d", x, y, w, h);
        UserExposed(mainWindow, RECT{x, y, x + w, y + h});
        UserInvalidated(mainWindow, RECT{x, y, x + w, y + h});
        break;
    }
    case 7:
        return CloseStep(in, line);
    case 8: {
        const char* name = KeyNames[in.Byte() % 5];
        Log("key %s", name);
        Key(name);
        break;
    }
    default:
        TextStep(in);
        break;
    }
    if (Pump()) Fail("WM_QUIT came with no Exit box answered");
    return false;
}

// Every input starts from the program's start: its size, no beads counted,
// the abacus shown, the focus on the window and no button held.
void StartInput()
{
    steps.clear();
    ReleaseCapture();
    SetFocus(HandleOf(mainWindow));
    Resize(StartWidth, StartHeight);
    SendMessageA(HandleOf(mainWindow), WM_COMMAND, ID_RESET, 0);
    if (Pump()) Fail("the program ended while it was being reset");
    CheckState();
}

[[noreturn]] void OnProcessEnd(int code) { Fail("the process was ended with exit code %d", code); }

WNDPROC Wrap(const char* className, WNDPROC wrapper)
{
    WindowClass* cls = FindClass(className);
    if (!cls) Fail("the layer has no class %s", className);
    WNDPROC original = cls->proc;
    cls->proc = wrapper;
    return original;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("BUSOLKA_SCRIPT");
    SetProcessEndHook(OnProcessEnd);
    if (HeadlessBackend.Connect() != ConnectResult::Connected) Fail("the headless backend did not connect");
    ActiveBackend = &HeadlessBackend;
    Win32TraceHook = OnTrace;
    Win32PaintObserver = OnPainted;
    // The layer's controls take their procedures from the class when made.
    buttonProc = Wrap("Button", FramedButton);
    boxProc = Wrap("#32770", FramedBox);
    BuildGlyphIndex();
    mainWindow = WindowFromHandle(CreateMainWindow());
    if (!mainWindow) Fail("CreateMainWindow made no window");
    mainProc = mainWindow->proc;
    mainWindow->proc = FramedMain;
    CheckPaletteMadeOnce();
    palette = DrawingSurface;
    started = true;
    if (Pump()) Fail("the program ended as it started");
    // The first paint ran before the checks were in place; this one runs under them.
    InvalidateRect(HandleOf(mainWindow), nullptr, TRUE);
    if (Pump()) Fail("the program ended in its first paint");
    CheckState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartInput();
    Reader in(data, size);
    for (int line = 1; !in.Empty(); ++line) {
        bool ended = Step(in, line);
        CheckState();
        if (ended) {
            // Whatever the end left queued must not reach the next input.
            if (Pump()) Fail("a second WM_QUIT followed the end");
            break;
        }
    }
    return 0;
}
