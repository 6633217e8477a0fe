// Where the UI font lies: the desktop builds ask fontconfig for sans-serif,
// the browser build has its font at a fixed path.
#pragma once
#include <string>

// The font file and the face's index in it; false if there is none.
bool FindUiFontFile(std::string* path, int* index);
