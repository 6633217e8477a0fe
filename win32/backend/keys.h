// X keysym names to Windows virtual keys: the one key map of both backends.
#pragma once

// False for a name with no virtual key here. `ch` is the character the key
// types without modifiers, or 0.
bool VirtualKeyOfName(const char* keysymName, unsigned* vk, unsigned* ch);
