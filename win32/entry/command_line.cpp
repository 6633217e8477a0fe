#include "entry/command_line.h"

#include <cstdio>
#include <cstring>

#include "backend/backend.h"

namespace {

void PrintUsage()
{
    printf("Usage: busolka [--help | --version]\n"
           "A Russian abacus to count on with the mouse. Other arguments are ignored.\n"
           "\n"
           "Environment:\n"
           "  BUSOLKA_BACKEND  the display backend:");
    for (const Backend* const* b = AllBackends(); *b; ++b) printf("%s %s", b == AllBackends() ? "" : ",", (*b)->name);
    printf("\n"
           "                   without it, the first of those that show windows and find a display\n"
           "\n"
           "Backends:\n");
    for (const Backend* const* b = AllBackends(); *b; ++b)
        printf("  %-9s %s (%s)%s\n", (*b)->name, (*b)->description, (*b)->variables,
               ((*b)->flags & BackendOnlyWhenNamed) ? ", only when named" : "");
    printf("\n"
           "The script's commands and the exit codes are in man busolka.\n");
}

}  // namespace

bool HandleInfoOption(int argc, char** argv, int* exitCode)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0) {
            PrintUsage();
        } else if (strcmp(argv[i], "--version") == 0) {
            printf("busolka %s\n", BUSOLKA_VERSION);
        } else {
            continue;
        }
        *exitCode = fflush(stdout) == 0 ? 0 : 1;
        return true;
    }
    return false;
}
