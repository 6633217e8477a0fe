// The command line of both scene programs, which the comparison drives the
// same way under Wine and here: --seed N, --random N and --dump NAME FILE,
// with GDI_SEED in place of --seed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SceneOptions {
    uint64_t seed;
    int count;             // of random cases
    const char* dumpName;  // the one case to dump, or null to list them all
    const char* dumpPath;
};

// False, after the usage line, on anything else.
inline bool ReadSceneOptions(int argc, char** argv, const char* program, uint64_t defaultSeed, int defaultCount,
                             SceneOptions* o)
{
    const char* env = getenv("GDI_SEED");
    *o = SceneOptions{env && *env ? strtoull(env, NULL, 10) : defaultSeed, defaultCount, NULL, NULL};
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--seed") && i + 1 < argc) {
            o->seed = strtoull(argv[++i], NULL, 10);
        } else if (!strcmp(argv[i], "--random") && i + 1 < argc) {
            o->count = atoi(argv[++i]);
        } else if (!strcmp(argv[i], "--dump") && i + 2 < argc) {
            o->dumpName = argv[++i];
            o->dumpPath = argv[++i];
        } else {
            fprintf(stderr, "usage: %s [--seed N] [--random N] [--dump NAME FILE]\n", program);
            return false;
        }
    }
    return true;
}
