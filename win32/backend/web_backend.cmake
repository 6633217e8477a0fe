# The browser build of the layer: the web backend, FreeType built for wasm
# (BUSOLKA_WASM_FREETYPE, made by scripts/web.sh) and the UI font that the
# desktop builds find through fontconfig, cut to what it draws and embedded
# at a fixed path.
set(BUSOLKA_WASM_FREETYPE "" CACHE PATH "FreeType installed for wasm")
if(NOT EXISTS ${BUSOLKA_WASM_FREETYPE}/lib/libfreetype.a)
  message(FATAL_ERROR "set BUSOLKA_WASM_FREETYPE to a FreeType built for wasm (scripts/web.sh builds one)")
endif()
# The font that fontconfig gives the desktop builds here, so both draw the same captions.
execute_process(COMMAND fc-match --format=%{file} sans-serif OUTPUT_VARIABLE ui_font RESULT_VARIABLE found)
if(NOT found EQUAL 0 OR NOT EXISTS "${ui_font}")
  message(FATAL_ERROR "fc-match finds no sans-serif font to embed (install fontconfig and fonts-dejavu-core)")
endif()
# Only what the layer can draw goes into the page: Windows-1251's characters,
# which hold every text of the program and the stock ones, cut from that font
# by Debian's fonttools at build time, hinting and all.
find_program(BUSOLKA_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${BUSOLKA_DEBIAN_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "Debian's fonttools cuts the UI font for the page (install python3-fonttools)")
endif()
execute_process(COMMAND ${BUSOLKA_DEBIAN_PYTHON} -c
  "print(','.join('%04X' % ord(c) for c in bytes(range(0x20, 0x100)).decode('cp1251', 'ignore')))"
  OUTPUT_VARIABLE cp1251_unicodes OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ui_font_subset ${CMAKE_CURRENT_BINARY_DIR}/ui-font.ttf)
add_custom_command(OUTPUT ${ui_font_subset}
  COMMAND ${BUSOLKA_DEBIAN_PYTHON} -m fontTools.subset ${ui_font} --unicodes=${cp1251_unicodes}
    --output-file=${ui_font_subset}
  DEPENDS ${ui_font} VERBATIM)
add_custom_target(ui_font_subset DEPENDS ${ui_font_subset})
add_dependencies(win32 ui_font_subset)
set(ui_font_path /fonts/ui.ttf)
target_sources(win32 PRIVATE theme/font_file_web.cpp backend/web_display.cpp backend/web_input.cpp backend/web_accessibility.cpp
                           backend/web_events.cpp)
target_compile_definitions(win32 PRIVATE BUSOLKA_HAVE_WEB BUSOLKA_UI_FONT_FILE="${ui_font_path}")
# support/ comes with the PNG library in the desktop builds.
target_include_directories(win32 PRIVATE ${BUSOLKA_WASM_FREETYPE}/include/freetype2 ${PROJECT_SOURCE_DIR}/support)
target_link_libraries(win32 PRIVATE ${BUSOLKA_WASM_FREETYPE}/lib/libfreetype.a)
target_link_options(win32 INTERFACE "SHELL:--embed-file ${ui_font_subset}@${ui_font_path}")
