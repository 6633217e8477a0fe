#include "entry/command_line.h"

#include <cstdio>
#include <cstring>

#include "backend/backend.h"
#include "environment_help.h"

namespace {

void PrintUsage()
{
    printf("Usage: busolka [--help | --version]\n"
           "A Russian abacus to count on with the mouse. Other arguments are ignored.\n"
           "\n"
           "Backends, tried in this order unless BUSOLKA_BACKEND names one:\n");
    for (const Backend* const* b = AllBackends(); *b; ++b)
        printf("  %-9s %s (%s)%s\n", (*b)->name, (*b)->description, (*b)->variables,
               ((*b)->flags & BackendOnlyWhenNamed) ? ", only when named" : "");
    printf("\n"
           "Environment:\n"
           "%s"
           "\n"
           "The script's commands, the exit codes and the variables for tests are in man busolka.\n",
           EnvironmentHelp);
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
