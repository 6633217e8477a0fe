# The browser build of the layer: the web backend, FreeType built for wasm
# (BUSOLKA_WASM_FREETYPE, made by scripts/web.sh) and the UI font that the
# desktop builds find through fontconfig, embedded at a fixed path.
set(BUSOLKA_WASM_FREETYPE "" CACHE PATH "FreeType installed for wasm")
if(NOT EXISTS ${BUSOLKA_WASM_FREETYPE}/lib/libfreetype.a)
  message(FATAL_ERROR "set BUSOLKA_WASM_FREETYPE to a FreeType built for wasm (scripts/web.sh builds one)")
endif()
# The font that fontconfig gives the desktop builds here, so both draw the same captions.
execute_process(COMMAND fc-match --format=%{file} sans-serif OUTPUT_VARIABLE ui_font RESULT_VARIABLE found)
if(NOT found EQUAL 0 OR NOT EXISTS "${ui_font}")
  message(FATAL_ERROR "fc-match finds no sans-serif font to embed (install fontconfig and fonts-dejavu-core)")
endif()
set(ui_font_path /fonts/ui.ttf)
target_sources(win32 PRIVATE theme/font_file_web.cpp backend/web_display.cpp backend/web_input.cpp
                           backend/web_events.cpp)
target_compile_definitions(win32 PRIVATE BUSOLKA_HAVE_WEB BUSOLKA_UI_FONT_FILE="${ui_font_path}")
# support/ comes with the PNG library in the desktop builds.
target_include_directories(win32 PRIVATE ${BUSOLKA_WASM_FREETYPE}/include/freetype2 ${PROJECT_SOURCE_DIR}/support)
target_link_libraries(win32 PRIVATE ${BUSOLKA_WASM_FREETYPE}/lib/libfreetype.a)
target_link_options(win32 INTERFACE "SHELL:--embed-file ${ui_font}@${ui_font_path}")
