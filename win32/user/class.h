// Window classes: the program's own and the layer's built-in ones (class.cpp).
#pragma once
#include <windows.h>

#include <string>

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HBRUSH background;
};

// Class names compare without regard to case, as on Windows.
WindowClass* FindClass(const char* name);
