// The process entry on this layer: choose the display backend, then run the
// program's WinMain as Windows would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/backend.h"
#include "entry/command_line.h"
#include "kernel/process.h"

namespace {

bool IsDefault(const Backend* b) { return (b->flags & BackendShowsWindows) && !(b->flags & BackendOnlyWhenNamed); }

std::string BackendNames()
{
    std::string names;
    for (const Backend* const* b = AllBackends(); *b; ++b) names += std::string(names.empty() ? "" : ", ") + (*b)->name;
    return names;
}

// What to set for the default backends: "DISPLAY", or "WAYLAND_DISPLAY or
// DISPLAY", the first of each backend's variables.
std::string DefaultVariables()
{
    std::string vars;
    for (const Backend* const* b = AllBackends(); *b; ++b)
        if (IsDefault(*b))
            vars += std::string(vars.empty() ? "" : " or ") + std::string((*b)->variables, strcspn((*b)->variables, ","));
    return vars;
}

void ExplainNoDisplay()
{
    std::string vars = DefaultVariables();
    if (vars.empty())
        fprintf(stderr,
                "busolka: this build has no display backend to show windows; "
                "set BUSOLKA_BACKEND=headless to run without a display (backends: %s)\n",
                BackendNames().c_str());
    else
        fprintf(stderr,
                "busolka: set %s to a running display, or BUSOLKA_BACKEND=headless to run without one "
                "(backends: %s)\n",
                vars.c_str(), BackendNames().c_str());
}

void DisconnectDisplay()
{
    if (ActiveBackend) ActiveBackend->Disconnect();
}

// Connects the named backend, or the first default one that has a display.
const Backend* ConnectBackend()
{
    const char* wanted = getenv("BUSOLKA_BACKEND");
    bool named = wanted && *wanted;
    bool known = false;
    for (const Backend* const* b = AllBackends(); *b; ++b) {
        if (named ? strcmp((*b)->name, wanted) != 0 : !IsDefault(*b)) continue;
        known = true;
        switch ((*b)->Connect()) {
        case ConnectResult::Connected: return *b;
        case ConnectResult::BadSetup: EndProcess(2);
        case ConnectResult::NoDisplay: break;
        }
        if (named) break;
    }
    if (named && !known)
        fprintf(stderr, "busolka: unknown BUSOLKA_BACKEND '%s' (backends: %s)\n", wanted, BackendNames().c_str());
    else
        ExplainNoDisplay();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode;
    if (HandleInfoOption(argc, argv, &exitCode)) EndProcess(exitCode);
    const Backend* backend = ConnectBackend();
    if (!backend) EndProcess(1);
    ActiveBackend = backend;
    SetProcessShutdown(DisconnectDisplay);
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " " : "") + argv[i];
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
    ExitProcess(static_cast<UINT>(code));
}
