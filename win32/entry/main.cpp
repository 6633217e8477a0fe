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

std::string BackendNames()
{
    std::string names;
    for (const Backend* const* b = AllBackends(); *b; ++b) names += std::string(names.empty() ? "" : ", ") + (*b)->name;
    return names;
}

const Backend* ChooseBackend()
{
    const char* wanted = getenv("BUSOLKA_BACKEND");
    // Only the first backend (x11 where built) is a default; headless is
    // used only when it is named.
    if (!wanted || !*wanted) {
        const Backend* first = AllBackends()[0];
        if (strcmp(first->name, "headless") == 0) {
            fprintf(stderr,
                    "busolka: this build has no display backend to show windows; "
                    "set BUSOLKA_BACKEND=headless to run without a display (backends: %s)\n",
                    BackendNames().c_str());
            return nullptr;
        }
        return first;
    }
    for (const Backend* const* b = AllBackends(); *b; ++b)
        if (strcmp((*b)->name, wanted) == 0) return *b;
    fprintf(stderr, "busolka: unknown BUSOLKA_BACKEND '%s' (backends: %s)\n", wanted, BackendNames().c_str());
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode;
    if (HandleInfoOption(argc, argv, &exitCode)) return exitCode;
    const Backend* backend = ChooseBackend();
    if (!backend) return 1;
    if (!backend->Connect()) {
        if (strcmp(backend->name, "x11") == 0)
            fprintf(stderr,
                    "busolka: set DISPLAY to a running X server, or BUSOLKA_BACKEND=headless to run without one "
                    "(backends: %s)\n",
                    BackendNames().c_str());
        return 1;
    }
    ActiveBackend = backend;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " " : "") + argv[i];
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
    ExitProcess(static_cast<UINT>(code));
}
