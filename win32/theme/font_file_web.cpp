#include "theme/font_file.h"

// The build embeds the font at this path of the virtual file system.
bool FindUiFontFile(std::string* path, int* index)
{
    *path = BUSOLKA_UI_FONT_FILE;
    *index = 0;
    return true;
}
