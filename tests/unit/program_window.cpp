#include "program_window.h"

#include "app/main_window.h"
#include "layer_fixture.h"
#include "lettering/glyph_index.h"

HWND ProgramMainWindow()
{
    static HWND window;
    if (!window) {
        UseHeadlessLayer();
        BuildGlyphIndex();
        window = CreateMainWindow();
        DrainMessages();
    }
    return window;
}
