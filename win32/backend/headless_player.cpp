// The headless backend's script runner: one command each time the program
// waits for input, played on the composed desktop as a user at a screen
// would play it. Client points are the main window's; "-screen" commands
// take points of the screen, frames and all.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backend/composed_desktop.h"
#include "backend/headless.h"
#include "backend/headless_player.h"
#include "kernel/faults.h"
#include "kernel/process.h"
#include "layer_counts.h"
#include "png_file.h"

namespace {

// Each command comes a second after the last, so that two never make a
// double click unless a command says so.
const uint32_t CommandMs = 1000;

struct Player {
    std::string scriptName;
    std::vector<ScriptCommand> script;
    size_t next = 0;
    uint32_t clockMs = 0;
};

Player player;

[[noreturn]] void ScriptError(const ScriptCommand& c, const std::string& what)
{
    fprintf(stderr, "busolka: %s:%d: %s\n", player.scriptName.c_str(), c.line, what.c_str());
    EndProcess(2);
}

bool LoadScript()
{
    const char* path = getenv("BUSOLKA_SCRIPT");
    if (!path || !*path) {
        player.scriptName = "(no script)";
        return true;
    }
    player.scriptName = path;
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
    if (!ParseScript(text, player.script, error)) {
        fprintf(stderr, "busolka: %s:%s\n", path, error.c_str());
        return false;
    }
    return true;
}

void WriteShot(const ScriptCommand& c, const uint32_t* pixels, int width, int height, int stride)
{
    if (width <= 0 || height <= 0) ScriptError(c, "the picture is empty");
    if (!WritePng(c.text, pixels, width, height, stride)) ScriptError(c, "cannot write " + c.text);
}

DesktopWindow* MainOrError(const ScriptCommand& c)
{
    DesktopWindow* main = DesktopMainWindow();
    if (!main) ScriptError(c, "there is no main window");
    return main;
}

void ShotOfMainWindow(const ScriptCommand& c)
{
    DesktopWindow* main = MainOrError(c);
    int width = std::min<int>(main->client.right - main->client.left, main->fbWidth);
    int height = std::min<int>(main->client.bottom - main->client.top, main->fbHeight);
    WriteShot(c, main->shown.get(), width, height, main->fbWidth);
}

// The screen as the user would see it.
void ShotOfScreen(const ScriptCommand& c)
{
    std::vector<RECT> drawn;
    DesktopTakeChanges(drawn);
    WriteShot(c, desktop.screen.data(), desktop.width, desktop.height, desktop.width);
}

// A press and release at a client point of a window, as its user makes them.
void Press(DesktopWindow* dw, int x, int y, bool down)
{
    UserMouseMove(dw->window, x, y);
    UserMouseButton(dw->window, x, y, MouseButton::Left, down);
}

// Where the user would click to choose a button of the open box: its centre,
// asked of USER as any program may ask.
bool ButtonCentre(DesktopWindow* box, int id, POINT* centre)
{
    HWND button = GetDlgItem(box->hwnd, id);
    RECT r;
    if (!button || !GetWindowRect(button, &r)) return false;
    centre->x = (r.left - box->client.left + r.right - box->client.left) / 2;
    centre->y = (r.top - box->client.top + r.bottom - box->client.top) / 2;
    return true;
}

void RunSetupCommand(const ScriptCommand& c, int* screenWidth, int* screenHeight)
{
    if (c.op == ScriptCommand::Screen) {
        *screenWidth = c.args[0];
        *screenHeight = c.args[1];
    } else {
        ArmFault(c.text == "HeapAlloc" ? Fault::HeapAlloc : Fault::RegisterClassA);
    }
}

void RunCommand(const ScriptCommand& c)
{
    player.clockMs += CommandMs;
    const int x = c.args[0], y = c.args[1];
    switch (c.op) {
    case ScriptCommand::Screen:
        DesktopResize(c.args[0], c.args[1]);
        break;
    case ScriptCommand::Fail:
        ArmFault(c.text == "HeapAlloc" ? Fault::HeapAlloc : Fault::RegisterClassA);
        break;
    case ScriptCommand::Resize:
        DesktopSizeClient(MainOrError(c), c.args[0], c.args[1]);
        break;
    case ScriptCommand::Maximize: {
        // As the browser page does with its main window.
        DesktopWindow* main = MainOrError(c);
        DesktopResize(c.args[0], c.args[1]);
        DesktopPin(main, true);
        DesktopReport();
        break;
    }
    case ScriptCommand::Click: {
        DesktopWindow* main = MainOrError(c);
        Press(main, x, y, true);
        UserMouseButton(main->window, x, y, MouseButton::Left, false);
        break;
    }
    case ScriptCommand::Down:
    case ScriptCommand::Up:
        Press(MainOrError(c), x, y, c.op == ScriptCommand::Down);
        break;
    case ScriptCommand::Move:
        UserMouseMove(MainOrError(c)->window, x, y);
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
        DesktopWindow* box = DesktopTopDialog();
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
    case ScriptCommand::DownScreen:
        DesktopPointer(PointerEvent::Move, x, y, player.clockMs);
        DesktopPointer(PointerEvent::Press, x, y, player.clockMs);
        break;
    case ScriptCommand::UpScreen:
        DesktopPointer(PointerEvent::Move, x, y, player.clockMs);
        DesktopPointer(PointerEvent::Release, x, y, player.clockMs);
        break;
    case ScriptCommand::MoveScreen:
        DesktopPointer(PointerEvent::Move, x, y, player.clockMs);
        break;
    case ScriptCommand::ClickScreen:
    case ScriptCommand::DoubleClickScreen:
        for (int i = 0; i < (c.op == ScriptCommand::ClickScreen ? 1 : 2); ++i) {
            DesktopPointer(PointerEvent::Move, x, y, player.clockMs);
            DesktopPointer(PointerEvent::Press, x, y, player.clockMs);
            DesktopPointer(PointerEvent::Release, x, y, player.clockMs);
        }
        break;
    }
}

}  // namespace

bool HeadlessStartScript(int* screenWidth, int* screenHeight)
{
    if (!LoadScript()) return false;
    // Screen size and faults take effect before the program starts.
    while (player.next < player.script.size() && (player.script[player.next].op == ScriptCommand::Screen ||
                                                  player.script[player.next].op == ScriptCommand::Fail))
        RunSetupCommand(player.script[player.next++], screenWidth, screenHeight);
    return true;
}

void HeadlessPlayNext()
{
    if (player.next >= player.script.size()) {
        fprintf(stderr, "busolka: the script %s ended while the program was still running\n", player.scriptName.c_str());
        EndProcess(124);
    }
    RunCommand(player.script[player.next++]);
}

void HeadlessQueueCommand(const ScriptCommand& command)
{
    // A driver that queues for ever must not keep every command it ever ran.
    if (player.next >= player.script.size()) {
        player.script.clear();
        player.next = 0;
    }
    player.script.push_back(command);
}

size_t HeadlessPendingCommands() { return player.script.size() - player.next; }

bool HeadlessRunQueuedCommand()
{
    if (player.next >= player.script.size()) return false;
    RunCommand(player.script[player.next++]);
    return true;
}
