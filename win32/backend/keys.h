// X keysym names to Windows virtual keys: the one key map of both backends.
#pragma once

// False for a name with no virtual key here. `ch` is the character the key
// types without modifiers (a Unicode code point), or 0. A Cyrillic letter's
// virtual key is that of its key on the Russian layout, as on Windows.
bool VirtualKeyOfName(const char* keysymName, unsigned* vk, unsigned* ch);
