#include "backend/keys.h"

#include <windows.h>

#include <cstring>

namespace {

struct NamedKey {
    const char* name;
    unsigned vk;
    unsigned ch;
};

const NamedKey namedKeys[] = {
    {"Return", VK_RETURN, '\r'}, {"KP_Enter", VK_RETURN, '\r'}, {"space", VK_SPACE, ' '},
    {"Tab", VK_TAB, '\t'},       {"ISO_Left_Tab", VK_TAB, '\t'}, {"Escape", VK_ESCAPE, 0x1B},
    {"BackSpace", VK_BACK, 0x08}, {"Left", VK_LEFT, 0},          {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},            {"Down", VK_DOWN, 0},           {"Shift_L", VK_SHIFT, 0},
    {"Shift_R", VK_SHIFT, 0},    {"Control_L", VK_CONTROL, 0},   {"Control_R", VK_CONTROL, 0},
    {"Alt_L", VK_MENU, 0},       {"Alt_R", VK_MENU, 0},
};

}  // namespace

bool VirtualKeyOfName(const char* name, unsigned* vk, unsigned* ch)
{
    if (!name || !*name) return false;
    if (name[1] == 0) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return *vk = c - 'a' + 'A', *ch = c, true;
        if (c >= 'A' && c <= 'Z') return *vk = c, *ch = c - 'A' + 'a', true;
        if (c >= '0' && c <= '9') return *vk = c, *ch = c, true;
        return false;
    }
    // F1..F12 are VK_F1 (0x70) onwards.
    if (name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int n = name[1] - '0';
        if (name[2] >= '0' && name[2] <= '2' && name[3] == 0 && n == 1) n = 10 + (name[2] - '0');
        else if (name[2] != 0) return false;
        return *vk = 0x70 + n - 1, *ch = 0, true;
    }
    for (const NamedKey& k : namedKeys)
        if (strcmp(k.name, name) == 0) return *vk = k.vk, *ch = k.ch, true;
    return false;
}
