/*
 * Finds a key name's virtual key and unmodified character by trying, in order, single letters and
 * digits, function keys, Cyrillic letters and a table of other names. The outputs are written only
 * when a name matches, so after false they keep their old values.
 */
#include "backend/keys.h"

#include <windows.h>

#include <cstring>

namespace {

struct NamedKey {
    const char* name;
    unsigned vk;
    unsigned ch;
};

// Names are matched exactly, case included. Left and right modifiers share one virtual key, so the
// side is lost.
const NamedKey namedKeys[] = {
    {"Return", VK_RETURN, '\r'}, {"KP_Enter", VK_RETURN, '\r'}, {"space", VK_SPACE, ' '},
    {"Tab", VK_TAB, '\t'},       {"ISO_Left_Tab", VK_TAB, '\t'}, {"Escape", VK_ESCAPE, 0x1B},
    {"BackSpace", VK_BACK, 0x08}, {"Left", VK_LEFT, 0},          {"Right", VK_RIGHT, 0},
    {"Up", VK_UP, 0},            {"Down", VK_DOWN, 0},           {"Shift_L", VK_SHIFT, 0},
    {"Shift_R", VK_SHIFT, 0},    {"Control_L", VK_CONTROL, 0},   {"Control_R", VK_CONTROL, 0},
    {"Alt_L", VK_MENU, 0},       {"Alt_R", VK_MENU, 0},
};

// The Cyrillic keysyms' names after "Cyrillic_", lower case, in the order of
// the letters from U+0430, and the key each lies on in the Russian layout.
struct CyrillicKey {
    const char* name;
    unsigned vk;
};

// The position gives the character, so entries must not be moved: "ya", at index 31, is 0x430 + 31
// = 0x44F.
const CyrillicKey cyrillicKeys[] = {
    {"a", 'F'},      {"be", VK_OEM_COMMA}, {"ve", 'D'},    {"ghe", 'U'},       {"de", 'L'},     {"ie", 'T'},
    {"zhe", VK_OEM_1}, {"ze", 'P'},        {"i", 'B'},     {"shorti", 'Q'},    {"ka", 'R'},     {"el", 'K'},
    {"em", 'V'},     {"en", 'Y'},          {"o", 'J'},     {"pe", 'G'},        {"er", 'H'},     {"es", 'C'},
    {"te", 'N'},     {"u", 'E'},           {"ef", 'A'},    {"ha", VK_OEM_4},   {"tse", 'W'},    {"che", 'X'},
    {"sha", 'I'},    {"shcha", 'O'},       {"hardsign", VK_OEM_6}, {"yeru", 'S'}, {"softsign", 'M'}, {"e", VK_OEM_7},
    {"yu", VK_OEM_PERIOD}, {"ya", 'Z'},
};

bool CyrillicKeyOfName(const char* name, unsigned* vk, unsigned* ch)
{
    const char prefix[] = "Cyrillic_";
    // sizeof counts the terminator, hence the minus 1: nine characters are compared.
    if (strncmp(name, prefix, sizeof prefix - 1) != 0) return false;
    const char* letter = name + sizeof prefix - 1;
    char lower[16] = "";
    size_t n = strlen(letter);
    // A length below 16 leaves room for the terminator, which the loop below copies too.
    if (n == 0 || n >= sizeof lower) return false;
    for (size_t i = 0; i <= n; ++i) lower[i] = static_cast<char>(letter[i] >= 'A' && letter[i] <= 'Z' ? letter[i] + 32 : letter[i]);
    // A keysym name is all lower or all upper case.
    if (strcmp(lower, letter) != 0) {
        // "Cyrillic_YA" passes and gives the same result as "Cyrillic_ya"; "Cyrillic_Ya" is
        // refused.
        for (size_t i = 0; i < n; ++i)
            if (letter[i] >= 'a' && letter[i] <= 'z') return false;
    }
    // This letter's code, 0x451, lies outside the run from 0x430, so it cannot be in the table.
    if (strcmp(lower, "io") == 0) return *vk = VK_OEM_3, *ch = 0x451, true;
    for (size_t i = 0; i < sizeof cyrillicKeys / sizeof cyrillicKeys[0]; ++i)
        if (strcmp(cyrillicKeys[i].name, lower) == 0) return *vk = cyrillicKeys[i].vk, *ch = 0x430 + static_cast<unsigned>(i), true;
    return false;
}

}  // namespace

bool VirtualKeyOfName(const char* name, unsigned* vk, unsigned* ch)
{
    if (!name || !*name) return false;
    if (name[1] == 0) {
        char c = name[0];
        // Virtual keys of letters are the capitals' ASCII codes. 'q' and 'Q' both give key 'Q' and
        // character 'q', so a capital does not imply shift.
        if (c >= 'a' && c <= 'z') return *vk = c - 'a' + 'A', *ch = c, true;
        if (c >= 'A' && c <= 'Z') return *vk = c, *ch = c - 'A' + 'a', true;
        if (c >= '0' && c <= '9') return *vk = c, *ch = c, true;
        return false;
    }
    // F1..F12 are VK_F1 (0x70) onwards.
    if (name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        int n = name[1] - '0';
        // A second digit is accepted only after 1 and only up to 2: "F12" makes n 12, while "F13"
        // and "F20" fall to the next test and fail.
        if (name[2] >= '0' && name[2] <= '2' && name[3] == 0 && n == 1) n = 10 + (name[2] - '0');
        else if (name[2] != 0) return false;
        // F1 gives 0x70 and F12 gives 0x70 + 11 = 0x7B.
        return *vk = 0x70 + n - 1, *ch = 0, true;
    }
    if (CyrillicKeyOfName(name, vk, ch)) return true;
    for (const NamedKey& k : namedKeys)
        if (strcmp(k.name, name) == 0) return *vk = k.vk, *ch = k.ch, true;
    return false;
}
