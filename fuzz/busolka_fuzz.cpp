// The real program on the headless backend in this process, played by the
// fuzzer: an input is a list of steps (resizes, clicks, presses, moves,
// presses of the bar's buttons, exposes, close requests with their answer,
// keys), each a headless script command run through the backend's queue, and
// the program's invariants are checked after every step and during every
// paint. A breach, or any end of the process, aborts with what was seen and
// the input's steps as a headless script; BUSOLKA_FUZZ_SCRIPT=FILE writes
// that script as it plays, so that a crash of any kind leaves it behind.
#include <windows.h>

#include <algorithm>
#include <array>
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
#include "trace.h"
#include "backend/backend.h"
#include "user/geometry.h"
#include "user/user_query.h"
#include "user/window.h"

namespace {

// Every input starts at this client size: small, so that each redraw is
// quick, with beads 8 pixels wide in rows of 9.
const int StartWidth = 132, StartHeight = 150;
const int MaxSize = 8000;
// No step of the program needs more; a queue that never empties is a fault.
const int MaxMessagesPerStep = 5000;
// Every input starts from the same state, and a few dozen steps reach any
// state there is; the rest of a longer input is not played, so that inputs
// grown long by the fuzzer do not slow it down.
const int MaxStepsPerInput = 64;
// The layer's controls keep one brush per system colour, in 32 slots.
const int MaxLayerObjects = 32;

std::string steps;     // this input so far, as a headless script
FILE* scriptFile;      // BUSOLKA_FUZZ_SCRIPT, rewritten for every input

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

void Log(const std::string& line)
{
    steps += line + '\n';
    if (!scriptFile) return;
    fprintf(scriptFile, "%s\n", line.c_str());
    fflush(scriptFile);
}

void StartScript()
{
    steps.clear();
    if (scriptFile) scriptFile = freopen(nullptr, "w", scriptFile);
    Log("# a fuzz input, played from the program's start");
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

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// --- What runs when the rasterizer paints ---------------------------------

// The checks below run for every span and line painted. Their branches and
// comparisons are the target's, not the program's: traced, they cost more
// than the checking and feed the fuzzer values that mean nothing to it.
// (Only clang knows the attribute; the replay build is gcc's.)
#if defined(__clang__)
#define UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define UNTRACED
#endif

// The window procedures running, innermost last, as the layer's message
// observer reports them, so that a paint can be told apart by whose it is
// and what it handles.
struct Frame {
    Window* window;
    UINT message;
    Region update;  // for WM_PAINT: what BeginPaint is about to take
    int openDcs;    // device contexts obtained when it began
    RECT client;    // the main window's, which no painting message changes
};

std::vector<Frame> frames;
Window* mainWindow;
MessageObserver nextObserver;
// Counts the procedures begun and ended, so that what a procedure was found
// allowed to paint is never taken for another's.
uint64_t frameChanges;

RECT Client() { return mainWindow ? ClientRectOf(mainWindow) : RECT{0, 0, 0, 0}; }

void OnMessage(const MSG& m, bool returned)
{
    if (nextObserver) nextObserver(m, returned);
    Window* w = WindowFromHandle(m.hwnd);
    ++frameChanges;
    if (!returned) {
        frames.push_back(Frame{w, m.message, w && m.message == WM_PAINT ? w->update : Region{}, UserOpenDcCount(), Client()});
        return;
    }
    if (frames.empty() || frames.back().window != w) Fail("message 0x%04x returned from a procedure that did not run it", m.message);
    if (UserOpenDcCount() != frames.back().openDcs)
        Fail("%d device contexts were obtained while handling message 0x%04x of window %p, and %d at its end",
             frames.back().openDcs, m.message, static_cast<void*>(w), UserOpenDcCount());
    frames.pop_back();
}

UNTRACED bool Inside(const RECT& outer, const RECT& r)
{
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// The rectangle of the region that holds all of r, or r itself when it takes
// more than one; the region is then known to cover all of it.
UNTRACED RECT PartHolding(const Region& region, const RECT& r)
{
    for (const RECT& part : region.rects)
        if (Inside(part, r)) return part;
    return r;
}

// The rectangles of a region are disjoint, so their overlaps add up.
UNTRACED bool Covers(const Region& region, const RECT& r)
{
    int64_t covered = 0;
    for (const RECT& part : region.rects) {
        RECT o = RectIntersection(part, r);
        if (!RectIsEmpty(o)) covered += int64_t{o.right - o.left} * (o.bottom - o.top);
    }
    return covered == int64_t{r.right - r.left} * (r.bottom - r.top);
}

UNTRACED const Frame* EnclosingPaint(const Window* w)
{
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->window == w && it->message == WM_PAINT) return &*it;
    return nullptr;
}

// Each check returns a rectangle around what it was given in which any
// other paint of the same procedure passes it too.
UNTRACED RECT CheckMainWindowPaint(const Frame& f, const RECT& painted)
{
    const RECT& client = f.client;
    switch (f.message) {
    case WM_PAINT:
    case WM_LBUTTONDOWN:
    case WM_COMMAND: {
        RECT drawingArea = {0, ButtonBarHeight, client.right, client.bottom};
        if (!Inside(drawingArea, painted))
            Fail("%s was painted outside the drawing area %s while handling message 0x%04x", RectText(painted).c_str(),
                 RectText(drawingArea).c_str(), f.message);
        if (f.message != WM_PAINT) return drawingArea;
        if (!Covers(f.update, painted))
            Fail("%s was painted outside the update region (bounds %s) of the paint", RectText(painted).c_str(),
                 RectText(RegionBounds(f.update)).c_str());
        return RectIntersection(drawingArea, PartHolding(f.update, painted));
    }
    case WM_ERASEBKGND: {
        // The class background erases what BeginPaint took, the bar included.
        const Frame* paint = EnclosingPaint(mainWindow);
        if (!paint || !Covers(paint->update, painted))
            Fail("the erase painted %s outside the update region of its paint", RectText(painted).c_str());
        return PartHolding(paint->update, painted);
    }
    default:
        Fail("%s was painted while handling message 0x%04x", RectText(painted).c_str(), f.message);
    }
}

// A button of the bar paints within its own rectangle, and in a paint within
// its own update region.
UNTRACED RECT CheckButtonPaint(const Frame& f, const RECT& painted)
{
    POINT o = ClientOriginInTopLevel(f.window);
    RECT c = ClientRectOf(f.window);
    RECT own = {o.x, o.y, o.x + c.right, o.y + c.bottom};
    if (!Inside(own, painted))
        Fail("button %d painted %s outside itself, %s", f.window->id, RectText(painted).c_str(), RectText(own).c_str());
    if (f.message != WM_PAINT) return own;
    Region update = f.update;
    RegionOffset(update, o.x, o.y);
    if (!Covers(update, painted))
        Fail("button %d painted %s outside its update region", f.window->id, RectText(painted).c_str());
    return RectIntersection(own, PartHolding(update, painted));
}

// A redraw paints some two thousand spans and lines, most of them inside
// the rectangle that the one before was found allowed to paint.
RECT allowed;
uint64_t allowedWhen = ~uint64_t{0};  // frameChanges then

UNTRACED void OnPainted(const Surface* surface, const RECT& painted)
{
    // Message boxes paint their own framebuffers.
    if (!mainWindow || surface != &mainWindow->surface) return;
    if (allowedWhen == frameChanges && Inside(allowed, painted)) return;
    if (frames.empty()) Fail("%s was painted with no window procedure running", RectText(painted).c_str());
    const Frame& f = frames.back();
    allowedWhen = frameChanges;
    if (f.window == mainWindow)
        allowed = CheckMainWindowPaint(f, painted);
    else if (f.window && f.window->parent == mainWindow)
        allowed = CheckButtonPaint(f, painted);
    else
        Fail("window %p, not the main window or a button of its bar, painted %s in the main window",
             static_cast<void*>(f.window), RectText(painted).c_str());
}

// --- Pens and brushes -------------------------------------------------------

bool started;  // the program has made its window, pens and brushes
std::map<COLORREF, int> programPens, programBrushes;
int layerObjects;
DrawingSurfaceType palette;  // as CreatePensAndBrushes left it

// Pens and brushes are counted as they are made: the fuzz target is linked
// with CreatePen and CreateSolidBrush wrapped (fuzz/CMakeLists.txt), which
// costs nothing in the layer's drawing, unlike a trace hook.
void OnCreated(bool pen, COLORREF colour)
{
    // What the buttons and message boxes make is the layer's, not the program's.
    if (!frames.empty() && frames.back().window != mainWindow) {
        ++layerObjects;
        return;
    }
    if (started) Fail("the program created a %s after start-up", pen ? "pen" : "brush");
    ++(pen ? programPens : programBrushes)[colour];
}

}  // namespace

extern "C" HPEN WINAPI __real_CreatePen(int style, int width, COLORREF colour);
extern "C" HBRUSH WINAPI __real_CreateSolidBrush(COLORREF colour);

extern "C" HPEN WINAPI __wrap_CreatePen(int style, int width, COLORREF colour)
{
    OnCreated(true, colour);
    return __real_CreatePen(style, width, colour);
}

extern "C" HBRUSH WINAPI __wrap_CreateSolidBrush(COLORREF colour)
{
    OnCreated(false, colour);
    return __real_CreateSolidBrush(colour);
}

namespace {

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

// The counts as the messages show them, only made for a message: the
// check runs after every step.
std::string CountsText()
{
    std::string counts;
    for (int wire = 1; wire <= MaxWires; ++wire)
        counts += std::to_string(AbacusState.leftCount[wire]) + (wire < MaxWires ? "," : "");
    return counts;
}

void CheckState()
{
    for (int wire = 1; wire <= MaxWires; ++wire) {
        int32_t n = AbacusState.leftCount[wire];
        if (n < 0 || n > BeadsPerWire) Fail("wire %d counts %d", wire, n);
    }
    const int64_t t = Thousandths();
    const std::string want = ExpectedReadout(t);
    if (valueTextLength >= sizeof valueText || std::string(valueText, valueTextLength) != want ||
        valueText[valueTextLength] != 0)
        Fail("the readout shows '%.*s' for the counts %s, not '%s'", static_cast<int>(std::min(valueTextLength, sizeof valueText)),
             valueText, CountsText().c_str(), want.c_str());
    if (std::llround(AbacusValue() * 1000) != t) Fail("AbacusValue() is %.17g for the counts %s", AbacusValue(), CountsText().c_str());
    if (UserOpenDcCount() != 0) Fail("%d device contexts are still obtained between steps", UserOpenDcCount());
    if (UserMessageBox()) Fail("a message box is still open between steps");
    if (!IsWindowEnabled(HandleOf(mainWindow))) Fail("the main window stays disabled");
    if (!frames.empty()) Fail("%zu window procedures still run between steps", frames.size());
    if (!SamePalette(palette, DrawingSurface)) Fail("the program's pens or brushes were replaced");
    if (layerObjects > MaxLayerObjects) Fail("the layer's controls made %d pens and brushes", layerObjects);
}

// --- Driving the program ----------------------------------------------------

int quitCode;

ScriptCommand Command(ScriptCommand::Op op, int a = 0, int b = 0, int c = 0, int d = 0)
{
    ScriptCommand command{};
    command.op = op;
    command.args[0] = a;
    command.args[1] = b;
    command.args[2] = c;
    command.args[3] = d;
    return command;
}

ScriptCommand KeyCommand(const char* spec)
{
    ScriptCommand c = Command(ScriptCommand::Key);
    c.alt = strncmp(spec, "alt+", 4) == 0;
    c.text = c.alt ? spec + 4 : spec;
    if (!VirtualKeyOfName(c.text.c_str(), &c.vk, &c.ch)) Fail("no key named %s", spec);
    return c;
}

// Every step goes to the headless backend's queue, as a script's commands
// do, and into this input's script.
void Queue(ScriptCommand c)
{
    c.line = 0;
    Log(ScriptLine(c));
    HeadlessQueueCommand(c);
}

// Runs the step's first command, then handles what waits, as the program's
// loop would, but never waits itself: the commands after the first are for
// a loop that the first one opens (the Exit box's). True once WM_QUIT came:
// the program's end for this input.
bool Pump()
{
    HeadlessRunQueuedCommand();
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

// Sizes mostly at the steps of the layout's rounding and a pixel either side
// (the bead width changes every 15 pixels of width, the row height every 11
// of height), or tiny; these are quick to paint. Sometimes up to 1200, and
// rarely up to the largest: 8000 by 8000 takes over a second. The kind is
// looked up, not compared, so that the fuzzer's comparison tracing does not
// learn the rare kinds and make them common.
enum SizeKind : uint8_t { TinySize, StepSize, AnySize, LargeSize };

SizeKind KindOfSize(uint8_t byte)
{
    static const auto kinds = [] {
        std::array<SizeKind, 256> k;
        for (int i = 0; i < 256; ++i) k[i] = i < 32 ? TinySize : StepSize;
        // Not 0 or 255, which the fuzzer's dictionaries are full of.
        k[200] = k[201] = AnySize;
        k[137] = LargeSize;
        return k;
    }();
    return kinds[byte];
}

int Size(Reader& in, bool width)
{
    const uint8_t kind = in.Byte();
    const uint16_t v = in.U16();
    switch (KindOfSize(kind)) {
    case TinySize:
        return v % 64;
    case StepSize:
        return width ? 12 + 15 * (v % 16) + kind % 3 - 1 : 51 + 11 * (v % 16) + kind % 3 - 1;
    case AnySize:
        return v % 1201;
    default:
        return v % (MaxSize + 1);
    }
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

ScriptCommand At(ScriptCommand::Op op, Reader& in)
{
    RECT c = Client();
    int x = Coordinate(in, c.right);
    return Command(op, x, Coordinate(in, c.bottom));
}

ScriptCommand ExposeCommand(Reader& in)
{
    RECT c = Client();
    int x = Coordinate(in, c.right), y = Coordinate(in, c.bottom);
    int w = Extent(in, c.right);
    return Command(ScriptCommand::Expose, x, y, w, Extent(in, c.bottom));
}

ScriptCommand ResizeCommand(Reader& in)
{
    int w = Size(in, true);
    return Command(ScriptCommand::Resize, w, Size(in, false));
}

const char* const KeyNames[] = {"space", "Return", "Tab", "Escape", "y"};
// Keys that move the focus in the Exit box or are ignored there.
const char* const BoxKeyNames[] = {"Tab", "Left", "Right", "Escape", "alt+F4"};

// One command for the open Exit box's loop; `focus` follows the keys (0 is Yes).
ScriptCommand BoxStep(Reader& in, int& focus)
{
    switch (in.Byte() % 4) {
    case 0:
        return ResizeCommand(in);
    case 1:
        return ExposeCommand(in);
    case 2:
        // The main window is disabled: this click must change nothing.
        return At(ScriptCommand::Click, in);
    default: {
        const char* name = BoxKeyNames[in.Byte() % 5];
        if (strcmp(name, "Tab") == 0 || strcmp(name, "Left") == 0 || strcmp(name, "Right") == 0) focus = 1 - focus;
        return KeyCommand(name);
    }
    }
}

bool CloseStep(Reader& in)
{
    const uint8_t how = in.Byte();
    const int boxSteps = (how >> 1) % 4;
    Queue((how & 1) ? KeyCommand("alt+F4") : Command(ScriptCommand::Close));
    int focus = 0;
    for (int i = 0; i < boxSteps; ++i) Queue(BoxStep(in, focus));
    const char* const answers[] = {"yes", "no", "y", "n", "Return", "space"};
    const char* answer = answers[in.Byte() % 6];
    bool yes;
    if (strcmp(answer, "yes") == 0 || strcmp(answer, "no") == 0) {
        ScriptCommand s = Command(ScriptCommand::Answer);
        s.text = answer;
        yes = s.text == "yes";
        Queue(s);
    } else {
        yes = strcmp(answer, "y") == 0 || ((strcmp(answer, "Return") == 0 || strcmp(answer, "space") == 0) && focus == 0);
        Queue(KeyCommand(answer));
    }
    bool quit = Pump();
    if (HeadlessPendingCommands() != 0)
        Fail("the Exit box ended with %zu of its commands not run", HeadlessPendingCommands());
    if (quit != yes) Fail("the answer %s %s", answer, quit ? "ended the program" : "did not end the program");
    if (quit && quitCode != 0) Fail("Yes ended the program with code %d", quitCode);
    return quit;
}

// One step; true if it ended the program.
bool Step(Reader& in)
{
    const int op = in.Byte() % 9;
    switch (op) {
    case 0:
        Queue(ResizeCommand(in));
        break;
    case 1:
        Queue(At(ScriptCommand::Click, in));
        break;
    case 2:
        Queue(At(ScriptCommand::Down, in));
        break;
    case 3:
        Queue(At(ScriptCommand::Up, in));
        break;
    case 4:
        Queue(At(ScriptCommand::Move, in));
        break;
    case 5: {
        int id = ID_RESET + in.Byte() % 3;
        POINT centre;
        if (!UserChildCentre(mainWindow, id, &centre)) Fail("the bar has no button %d", id);
        Queue(Command(ScriptCommand::Click, centre.x, centre.y));
        break;
    }
    case 6:
        Queue(ExposeCommand(in));
        break;
    case 7:
        return CloseStep(in);
    default:
        Queue(KeyCommand(KeyNames[in.Byte() % 5]));
        break;
    }
    if (Pump()) Fail("WM_QUIT came with no Exit box answered");
    return false;
}

bool AllZero()
{
    for (int wire = 1; wire <= MaxWires; ++wire)
        if (AbacusState.leftCount[wire] != 0) return false;
    return true;
}

// Every input starts as the program does after `resize StartWidth
// StartHeight`: no beads counted, the focus on the window and no button
// held. What a page left on the screen is only pixels, which no later step
// reads, so the counts are cleared with no redraw of their own where the
// resize redraws anyway, and with the Reset command's where it does not.
void StartInput()
{
    StartScript();
    ReleaseCapture();
    SetFocus(HandleOf(mainWindow));
    const RECT c = Client();
    if (c.right != StartWidth || c.bottom != StartHeight) ResetAbacus();
    Queue(Command(ScriptCommand::Resize, StartWidth, StartHeight));
    if (Pump()) Fail("the program ended while it was being resized for the input");
    if (!AllZero()) SendMessageA(HandleOf(mainWindow), WM_COMMAND, ID_RESET, 0);
    if (Pump()) Fail("the program ended while it was being reset");
    CheckState();
}

[[noreturn]] void OnProcessEnd(int code) { Fail("the process was ended with exit code %d", code); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("BUSOLKA_SCRIPT");
    if (const char* path = getenv("BUSOLKA_FUZZ_SCRIPT"))
        if (*path && !(scriptFile = fopen(path, "w"))) Fail("cannot write %s", path);
    SetProcessEndHook(OnProcessEnd);
    if (HeadlessBackend.Connect() != ConnectResult::Connected) Fail("the headless backend did not connect");
    ActiveBackend = &HeadlessBackend;
    Win32PaintObserver = OnPainted;
    nextObserver = Win32MessageObserver;
    Win32MessageObserver = OnMessage;
    BuildGlyphIndex();
    mainWindow = WindowFromHandle(CreateMainWindow());
    if (!mainWindow) Fail("CreateMainWindow made no window");
    CheckPaletteMadeOnce();
    palette = DrawingSurface;
    started = true;
    if (Pump()) Fail("the program ended as it started");
    // The first paint ran before the checks knew the window; this one runs under them.
    InvalidateRect(HandleOf(mainWindow), nullptr, TRUE);
    if (Pump()) Fail("the program ended in its first paint");
    CheckState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartInput();
    Reader in(data, size);
    for (int n = 0; n < MaxStepsPerInput && !in.Empty(); ++n) {
        bool ended = Step(in);
        CheckState();
        if (ended) {
            // Whatever the end left queued must not reach the next input.
            if (Pump()) Fail("a second WM_QUIT followed the end");
            break;
        }
    }
    return 0;
}
