// A display with no screen: a virtual screen that keeps each window's place
// and a copy of what was presented to it, as a real display would, and a
// script (BUSOLKA_SCRIPT) that plays the user, one command each time the
// program waits for input. Pictures show what was presented, never what
// happens to lie in the layer's memory.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backend/composed_screen.h"
#include "backend/headless.h"
#include "kernel/faults.h"
#include "kernel/process.h"
#include "layer_counts.h"
#include "png_file.h"

struct FreeMemory {
    void operator()(uint32_t* p) const { free(p); }
};

struct HeadlessWindow : BackendWindow {
    Window* window;  // USER's token
    HWND hwnd;
    std::string titleUtf8;
    int x, y, width, height;  // client area on the screen
    int frame, caption;
    FrameLook look;
    bool dialog;
    bool closable;
    int minWidth, minHeight;
    bool visible, maximized;
    bool active;
    // Zeroed by calloc, so that pages nothing touches cost nothing: the
    // first framebuffer of a window created maximized is often never shown.
    std::unique_ptr<uint32_t[], FreeMemory> pixels;  // the framebuffer USER draws into
    std::unique_ptr<uint32_t[], FreeMemory> shown;   // what was presented, framebuffer-sized
    int fbWidth, fbHeight;
    size_t fbCapacity;  // pixels that `pixels` and `shown` hold, at least the framebuffer's
    // The last framebuffer's memory, kept for the next one: USER makes a
    // framebuffer for every new size, and fresh pages cost more than
    // clearing used ones.
    std::unique_ptr<uint32_t[], FreeMemory> sparePixels, spareShown;
    size_t spareCount;
};

namespace {

const int DefaultScreenWidth = 1024, DefaultScreenHeight = 768;

struct HeadlessState {
    int screenWidth = DefaultScreenWidth, screenHeight = DefaultScreenHeight;
    std::string scriptName;
    std::vector<ScriptCommand> script;
    size_t next = 0;
    std::vector<HeadlessWindow*> windows;  // bottom to top
    HeadlessWindow* active = nullptr;
    HeadlessWindow* reportedActive = nullptr;
};

HeadlessState state;

[[noreturn]] void ScriptError(const ScriptCommand& c, const std::string& what)
{
    fprintf(stderr, "busolka: %s:%d: %s\n", state.scriptName.c_str(), c.line, what.c_str());
    EndProcess(2);
}

bool LoadScript()
{
    const char* path = getenv("BUSOLKA_SCRIPT");
    if (!path || !*path) {
        state.scriptName = "(no script)";
        return true;
    }
    state.scriptName = path;
    std::string text;
    FILE* file = fopen(path, "rb");
    if (file) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    }
    // A directory opens but cannot be read.
    if (!file || ferror(file)) {
        fprintf(stderr, "busolka: %s:0: cannot read the script\n", path);
        if (file) fclose(file);
        return false;
    }
    fclose(file);
    std::string error;
    if (!ParseScript(text, state.script, error)) {
        fprintf(stderr, "busolka: %s:%s\n", path, error.c_str());
        return false;
    }
    return true;
}

void RunSetupCommand(const ScriptCommand& c)
{
    if (c.op == ScriptCommand::Screen) {
        state.screenWidth = c.args[0];
        state.screenHeight = c.args[1];
    } else {
        ArmFault(c.text == "HeapAlloc" ? Fault::HeapAlloc : Fault::RegisterClassA);
    }
}

ConnectResult Connect()
{
    if (!LoadScript()) return ConnectResult::BadSetup;
    // Screen size and faults take effect before the program starts.
    while (state.next < state.script.size() &&
           (state.script[state.next].op == ScriptCommand::Screen || state.script[state.next].op == ScriptCommand::Fail))
        RunSetupCommand(state.script[state.next++]);
    return ConnectResult::Connected;
}

void Disconnect() {}

void ScreenSize(int* width, int* height)
{
    *width = state.screenWidth;
    *height = state.screenHeight;
}

HeadlessWindow* Own(BackendWindow* bw) { return static_cast<HeadlessWindow*>(bw); }

// The topmost visible window is the active one, as a window manager that
// activates what it maps would have it.
void UpdateActive()
{
    HeadlessWindow* top = nullptr;
    for (HeadlessWindow* hw : state.windows)
        if (hw->visible) top = hw;
    for (HeadlessWindow* hw : state.windows) hw->active = hw == top;
    state.active = top;
}

BackendWindow* CreateWindow(Window* window, const BackendWindowSpec& spec)
{
    HeadlessWindow* hw = new HeadlessWindow{};
    hw->window = window;
    hw->hwnd = spec.hwnd;
    hw->titleUtf8 = spec.titleUtf8 ? spec.titleUtf8 : "";
    hw->x = spec.x;
    hw->y = spec.y;
    hw->width = spec.width;
    hw->height = spec.height;
    hw->frame = spec.frame;
    hw->caption = spec.caption;
    hw->look = FrameLookOf(spec.style, spec.dialog);
    hw->dialog = spec.dialog;
    hw->closable = true;
    hw->minWidth = spec.minWidth;
    hw->minHeight = spec.minHeight;
    state.windows.push_back(hw);
    return hw;
}

void DestroyWindow(BackendWindow* bw)
{
    HeadlessWindow* hw = Own(bw);
    state.windows.erase(std::remove(state.windows.begin(), state.windows.end(), hw), state.windows.end());
    if (state.reportedActive == hw) state.reportedActive = nullptr;
    delete hw;
    UpdateActive();
}

void SetTitle(BackendWindow* bw, const char* titleUtf8) { Own(bw)->titleUtf8 = titleUtf8 ? titleUtf8 : ""; }

void SetClosable(BackendWindow* bw, bool closable) { Own(bw)->closable = closable; }

void Show(BackendWindow* bw, bool visible, bool maximized)
{
    Own(bw)->visible = visible;
    Own(bw)->maximized = maximized;
    UpdateActive();
}

void SetClientRect(BackendWindow* bw, int x, int y, int width, int height)
{
    HeadlessWindow* hw = Own(bw);
    hw->x = x;
    hw->y = y;
    hw->width = width;
    hw->height = height;
}

void DestroyFramebuffer(BackendWindow* bw)
{
    HeadlessWindow* hw = Own(bw);
    if (hw->pixels) {
        hw->sparePixels = std::move(hw->pixels);
        hw->spareShown = std::move(hw->shown);
        hw->spareCount = hw->fbCapacity;
    }
    hw->pixels.reset();
    hw->shown.reset();
    hw->fbWidth = hw->fbHeight = 0;
    hw->fbCapacity = 0;
}

bool TakeSpare(HeadlessWindow* hw, size_t count)
{
    const bool fits = hw->sparePixels && HeldPixelsServe(hw->spareCount, count);
    if (fits) {
        hw->pixels = std::move(hw->sparePixels);
        hw->shown = std::move(hw->spareShown);
        hw->fbCapacity = hw->spareCount;
        // Only what was presented shows; the pixels' contents are USER's.
        std::memset(hw->shown.get(), 0, count * sizeof(uint32_t));
    }
    hw->sparePixels.reset();
    hw->spareShown.reset();
    hw->spareCount = 0;
    return fits;
}

bool CreateFramebuffer(BackendWindow* bw, int width, int height, Framebuffer* fb)
{
    HeadlessWindow* hw = Own(bw);
    size_t count = static_cast<size_t>(width) * height;
    if (!TakeSpare(hw, count)) {
        hw->pixels.reset(static_cast<uint32_t*>(calloc(count, sizeof(uint32_t))));
        hw->shown.reset(static_cast<uint32_t*>(calloc(count, sizeof(uint32_t))));
        hw->fbCapacity = count;
    }
    if (!hw->pixels || !hw->shown) {
        hw->pixels.reset();
        hw->shown.reset();
        hw->fbWidth = hw->fbHeight = 0;
        hw->fbCapacity = 0;
        return false;
    }
    hw->fbWidth = width;
    hw->fbHeight = height;
    *fb = Framebuffer{hw->pixels.get(), width, height, width};
    return true;
}

void PresentFramebuffer(BackendWindow* bw, const RECT* rects, int count)
{
    HeadlessWindow* hw = Own(bw);
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        for (LONG y = r.top; y < r.bottom; ++y) {
            size_t at = static_cast<size_t>(y) * hw->fbWidth + r.left;
            std::memcpy(&hw->shown[at], &hw->pixels[at], sizeof(uint32_t) * (r.right - r.left));
        }
    }
}


void PollEvents()
{
    if (state.active == state.reportedActive) return;
    HeadlessWindow* old = state.reportedActive;
    state.reportedActive = state.active;
    if (old) UserActivated(old->window, false);
    if (state.active) UserActivated(state.active->window, true);
}

void WriteShot(const ScriptCommand& c, const uint32_t* pixels, int width, int height, int stride)
{
    if (width <= 0 || height <= 0) ScriptError(c, "the picture is empty");
    if (!WritePng(c.text, pixels, width, height, stride)) ScriptError(c, "cannot write " + c.text);
}

// The program's main window: the first one it made that is not a dialog.
HeadlessWindow* MainWindow()
{
    for (HeadlessWindow* hw : state.windows)
        if (!hw->dialog) return hw;
    return nullptr;
}

HeadlessWindow* MainOrError(const ScriptCommand& c)
{
    HeadlessWindow* main = MainWindow();
    if (!main) ScriptError(c, "there is no main window");
    return main;
}

// The topmost visible dialog.
HeadlessWindow* MessageBoxWindow()
{
    HeadlessWindow* box = nullptr;
    for (HeadlessWindow* hw : state.windows)
        if (hw->dialog && hw->visible) box = hw;
    return box;
}

void ShotOfMainWindow(const ScriptCommand& c)
{
    HeadlessWindow* main = MainOrError(c);
    int width = std::min(main->width, main->fbWidth), height = std::min(main->height, main->fbHeight);
    WriteShot(c, main->shown.get(), width, height, main->fbWidth);
}

// The screen as the user would see it: desktop, then each visible window
// with its frame, bottom to top.
void ShotOfScreen(const ScriptCommand& c)
{
    std::vector<uint32_t> screen(static_cast<size_t>(state.screenWidth) * state.screenHeight, DesktopPixel);
    Surface s = {screen.data(), state.screenWidth, state.screenHeight, state.screenWidth, {0, 0, 0, 0}};
    for (HeadlessWindow* hw : state.windows)
        if (hw->visible)
            ComposeWindow(&s, ComposedWindow{{hw->x, hw->y, hw->x + hw->width, hw->y + hw->height}, hw->frame, hw->caption, hw->look,
                                             &hw->titleUtf8, hw->active, hw->dialog, hw->shown.get(), hw->fbWidth,
                                             hw->fbHeight, hw->fbWidth});
    WriteShot(c, screen.data(), s.width, s.height, s.width);
}

void Press(HeadlessWindow* hw, int x, int y, bool down)
{
    UserMouseMove(hw->window, x, y);
    UserMouseButton(hw->window, x, y, MouseButton::Left, down);
}

// Where the user would click to choose a button of the open box: its centre,
// asked of USER as any program may ask.
bool ButtonCentre(HeadlessWindow* box, int id, POINT* centre)
{
    HWND button = GetDlgItem(box->hwnd, id);
    RECT r;
    if (!button || !GetWindowRect(button, &r)) return false;
    centre->x = (r.left - box->x + r.right - box->x) / 2;
    centre->y = (r.top - box->y + r.bottom - box->y) / 2;
    return true;
}

void RunCommand(const ScriptCommand& c)
{
    switch (c.op) {
    case ScriptCommand::Screen:
    case ScriptCommand::Fail:
        RunSetupCommand(c);
        break;
    case ScriptCommand::Resize: {
        HeadlessWindow* main = MainOrError(c);
        main->maximized = false;
        main->width = c.args[0];
        main->height = c.args[1];
        UserMaximizedChanged(main->window, false);
        UserClientMoved(main->window, main->x, main->y, main->width, main->height);
        break;
    }
    case ScriptCommand::Maximize: {
        // As the browser page does with its main window.
        HeadlessWindow* main = MainOrError(c);
        state.screenWidth = c.args[0];
        state.screenHeight = c.args[1];
        RECT r = MaximizedClientRect(state.screenWidth, state.screenHeight, main->caption);
        main->maximized = true;
        main->x = r.left;
        main->y = r.top;
        main->width = r.right - r.left;
        main->height = r.bottom - r.top;
        UserMaximizedChanged(main->window, true);
        UserClientMoved(main->window, main->x, main->y, main->width, main->height);
        break;
    }
    case ScriptCommand::Click: {
        HeadlessWindow* main = MainOrError(c);
        Press(main, c.args[0], c.args[1], true);
        UserMouseButton(main->window, c.args[0], c.args[1], MouseButton::Left, false);
        break;
    }
    case ScriptCommand::Down:
    case ScriptCommand::Up:
        Press(MainOrError(c), c.args[0], c.args[1], c.op == ScriptCommand::Down);
        break;
    case ScriptCommand::Move:
        UserMouseMove(MainOrError(c)->window, c.args[0], c.args[1]);
        break;
    case ScriptCommand::Expose: {
        // Uncovered, the part is lost and the program asked to paint it.
        Window* main = MainOrError(c)->window;
        RECT area = {c.args[0], c.args[1], c.args[0] + c.args[2], c.args[1] + c.args[3]};
        UserExposed(main, area);
        UserInvalidated(main, area);
        break;
    }
    case ScriptCommand::Close:
        UserCloseRequested(MainOrError(c)->window);
        break;
    case ScriptCommand::Answer: {
        HeadlessWindow* box = MessageBoxWindow();
        POINT centre;
        if (!box || !ButtonCentre(box, c.text == "yes" ? IDYES : IDNO, &centre))
            ScriptError(c, "no message box with that answer is open");
        Press(box, centre.x, centre.y, true);
        UserMouseButton(box->window, centre.x, centre.y, MouseButton::Left, false);
        break;
    }
    case ScriptCommand::Key:
        UserKey(nullptr, c.vk, c.ch, true, c.alt, c.shift);
        UserKey(nullptr, c.vk, c.ch, false, c.alt, c.shift);
        break;
    case ScriptCommand::Quit:
        PostMessageA(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<UINT>(c.args[0])), 0);
        break;
    case ScriptCommand::Shot:
        ShotOfMainWindow(c);
        break;
    case ScriptCommand::ShotScreen:
        ShotOfScreen(c);
        break;
    case ScriptCommand::Hold:
        // Someone outside samples the program in this state, then removes the file.
        if (!WriteLayerCounts(c.text.c_str(), CurrentLayerCounts())) ScriptError(c, "cannot write " + c.text);
        while (access(c.text.c_str(), F_OK) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
    }
}

void WaitEvents()
{
    if (state.next >= state.script.size()) {
        fprintf(stderr, "busolka: the script %s ended while the program was still running\n", state.scriptName.c_str());
        EndProcess(124);
    }
    RunCommand(state.script[state.next++]);
}

}  // namespace

void HeadlessQueueCommand(const ScriptCommand& command)
{
    // A driver that queues for ever must not keep every command it ever ran.
    if (state.next >= state.script.size()) {
        state.script.clear();
        state.next = 0;
    }
    state.script.push_back(command);
}

size_t HeadlessPendingCommands() { return state.script.size() - state.next; }

bool HeadlessRunQueuedCommand()
{
    if (state.next >= state.script.size()) return false;
    RunCommand(state.script[state.next++]);
    return true;
}

extern const Backend HeadlessBackend = {
    .name = "headless",
    .description = "a virtual screen without a display, played by a script",
    .variables = "BUSOLKA_SCRIPT",
    .flags = BackendOnlyWhenNamed,
    .Connect = Connect,
    .Disconnect = Disconnect,
    .ScreenSize = ScreenSize,
    .CreateWindow = CreateWindow,
    .DestroyWindow = DestroyWindow,
    .SetTitle = SetTitle,
    .SetClosable = SetClosable,
    .Show = Show,
    .SetClientRect = SetClientRect,
    .CreateFramebuffer = CreateFramebuffer,
    .PresentFramebuffer = PresentFramebuffer,
    .DestroyFramebuffer = DestroyFramebuffer,
    .PollEvents = PollEvents,
    .WaitEvents = WaitEvents,
};
