#include "backend/atk_api.h"

#include <dlfcn.h>

AtkApi atk;

bool LoadAtkApi()
{
    // atk-bridge depends on ATK, GObject and GLib, so its handle reaches all of them.
    void* bridge = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!bridge) return false;
    AtkApi loaded;
    bool complete = true;
#define BUSOLKA_ATK_LOAD(name)                                                          \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(bridge, #name)); \
    complete = complete && loaded.name;
    BUSOLKA_ATK_FUNCTIONS(BUSOLKA_ATK_LOAD)
#undef BUSOLKA_ATK_LOAD
    if (!complete) {
        dlclose(bridge);
        return false;
    }
    atk = loaded;
    return true;
}
