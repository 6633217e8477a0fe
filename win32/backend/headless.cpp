// A display with no screen: windows live in memory on a virtual screen, and
// a script (BUSOLKA_SCRIPT) plays the user, one command each time the
// program waits for input.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backend/headless.h"
#include "kernel/faults.h"
#include "kernel/process.h"
#include "png_file.h"
#include "user/nonclient.h"
#include "user/user_events.h"
#include "user/user_query.h"
#include "user/window.h"

// A window needs only its pixels here; USER keeps their size.
struct HeadlessWindow : BackendWindow {
    std::vector<uint32_t> pixels;
};

namespace {

// The desktop of the classic scheme.
const uint32_t DesktopPixel = 0x3A6EA5;
const int DefaultScreenWidth = 1024, DefaultScreenHeight = 768;

struct HeadlessState {
    int screenWidth = DefaultScreenWidth, screenHeight = DefaultScreenHeight;
    std::string scriptName;
    std::vector<ScriptCommand> script;
    size_t next = 0;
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

bool Connect()
{
    if (!LoadScript()) exit(2);
    // Screen size and faults take effect before the program starts.
    while (state.next < state.script.size() &&
           (state.script[state.next].op == ScriptCommand::Screen || state.script[state.next].op == ScriptCommand::Fail))
        RunSetupCommand(state.script[state.next++]);
    return true;
}

void Disconnect() {}

void ScreenSize(int* width, int* height)
{
    *width = state.screenWidth;
    *height = state.screenHeight;
}

HeadlessWindow* Own(BackendWindow* bw) { return static_cast<HeadlessWindow*>(bw); }

BackendWindow* CreateWindow(Window*, const BackendWindowSpec&) { return new HeadlessWindow; }

void DestroyWindow(BackendWindow* bw) { delete Own(bw); }
void SetTitle(BackendWindow*, const char*) {}
void Show(BackendWindow*, bool, bool) {}
void SetClientRect(BackendWindow*, int, int, int, int) {}

bool CreateFramebuffer(BackendWindow* backendWindow, int width, int height, Framebuffer* fb)
{
    HeadlessWindow* bw = Own(backendWindow);
    bw->pixels.assign(static_cast<size_t>(width) * height, 0);
    *fb = Framebuffer{bw->pixels.data(), width, height, width};
    return true;
}

void PresentFramebuffer(BackendWindow*, const RECT*, int) {}

void DestroyFramebuffer(BackendWindow* bw)
{
    Own(bw)->pixels.clear();
    Own(bw)->pixels.shrink_to_fit();
}

void PollEvents() {}

void WriteShot(const ScriptCommand& c, const uint32_t* pixels, int width, int height, int stride)
{
    if (width <= 0 || height <= 0) ScriptError(c, "the picture is empty");
    if (!WritePng(c.text, pixels, width, height, stride)) ScriptError(c, "cannot write " + c.text);
}

void ShotOfMainWindow(const ScriptCommand& c)
{
    Window* main = UserMainWindow();
    if (!main || !main->backendWindow) ScriptError(c, "there is no main window");
    WriteShot(c, main->surface.bits, main->surface.width, main->surface.height, main->surface.stride);
}

// The screen as the user would see it: desktop, then each visible top-level
// window with its frame, bottom to top.
void ShotOfScreen(const ScriptCommand& c)
{
    std::vector<uint32_t> screen(static_cast<size_t>(state.screenWidth) * state.screenHeight, DesktopPixel);
    Surface s = {screen.data(), state.screenWidth, state.screenHeight, state.screenWidth, {0, 0, 0, 0}};
    for (Window* w : UserVisibleTopLevels()) {
        if (!w->maximized) DrawNonClient(w, &s);
        RECT client = UserClientScreenRect(w);
        for (int y = 0; y < w->surface.height; ++y) {
            int sy = client.top + y;
            if (sy < 0 || sy >= s.height) continue;
            for (int x = 0; x < w->surface.width; ++x) {
                int sx = client.left + x;
                if (sx >= 0 && sx < s.width) screen[static_cast<size_t>(sy) * s.width + sx] =
                    w->surface.bits[static_cast<int64_t>(y) * w->surface.stride + x];
            }
        }
    }
    WriteShot(c, screen.data(), s.width, s.height, s.width);
}

Window* MainOrError(const ScriptCommand& c)
{
    Window* main = UserMainWindow();
    if (!main) ScriptError(c, "there is no main window");
    return main;
}

void Press(Window* w, int x, int y, bool down)
{
    UserMouseMove(w, x, y);
    UserMouseButton(w, x, y, MouseButton::Left, down);
}

void RunCommand(const ScriptCommand& c)
{
    switch (c.op) {
    case ScriptCommand::Screen:
    case ScriptCommand::Fail:
        RunSetupCommand(c);
        break;
    case ScriptCommand::Resize: {
        Window* main = MainOrError(c);
        RECT client = UserClientScreenRect(main);
        UserMaximizedChanged(main, false);
        UserClientMoved(main, client.left, client.top, c.args[0], c.args[1]);
        break;
    }
    case ScriptCommand::Click: {
        Window* main = MainOrError(c);
        Press(main, c.args[0], c.args[1], true);
        UserMouseButton(main, c.args[0], c.args[1], MouseButton::Left, false);
        break;
    }
    case ScriptCommand::Down:
    case ScriptCommand::Up:
        Press(MainOrError(c), c.args[0], c.args[1], c.op == ScriptCommand::Down);
        break;
    case ScriptCommand::Expose:
        UserExposed(MainOrError(c), RECT{c.args[0], c.args[1], c.args[0] + c.args[2], c.args[1] + c.args[3]});
        break;
    case ScriptCommand::Close:
        UserCloseRequested(MainOrError(c));
        break;
    case ScriptCommand::Answer: {
        Window* box = UserMessageBox();
        POINT centre;
        if (!box || !UserChildCentre(box, c.text == "yes" ? IDYES : IDNO, &centre))
            ScriptError(c, "no message box with that answer is open");
        Press(box, centre.x, centre.y, true);
        UserMouseButton(box, centre.x, centre.y, MouseButton::Left, false);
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

extern const Backend HeadlessBackend = {
    "headless",     Connect,          Disconnect,         ScreenSize,         CreateWindow,
    DestroyWindow,  SetTitle,         Show,               SetClientRect,      CreateFramebuffer,
    PresentFramebuffer, DestroyFramebuffer, PollEvents, WaitEvents,
    false,
};
