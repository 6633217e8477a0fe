# The same source tree cross-built for Windows with MinGW-w64, as a sub-build
# in <build>/windows. Its programs run under Wine in the tests.
option(BUSOLKA_WINDOWS "Cross-build the Windows programs with MinGW-w64" ON)
set(BUSOLKA_WINDOWS_DIR ${PROJECT_BINARY_DIR}/windows)
# Drawn here by the icon tool (see Packaging.cmake), which the sub-build cannot run.
set(BUSOLKA_WINDOWS_ICON ${PROJECT_BINARY_DIR}/icons/busolka.ico)
find_program(BUSOLKA_MINGW_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
if(BUSOLKA_WINDOWS AND BUSOLKA_MINGW_CXX)
  include(ExternalProject)
  # The sub-build has one configuration, so its programs must not land in
  # per-configuration folders: a multi-config parent gets plain Ninja there.
  set(windows_generator)
  if(CMAKE_GENERATOR STREQUAL "Ninja Multi-Config")
    set(windows_generator CMAKE_GENERATOR Ninja)
  endif()
  ExternalProject_Add(windows_build
    ${windows_generator}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${BUSOLKA_WINDOWS_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
               -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
               -DBUSOLKA_ICON_FILE=${BUSOLKA_WINDOWS_ICON}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
  set(BUSOLKA_HAVE_WINDOWS_BUILD ON)
else()
  set(BUSOLKA_HAVE_WINDOWS_BUILD OFF)
  message(STATUS "MinGW-w64 not found or BUSOLKA_WINDOWS off: no Windows programs, no Wine comparisons")
endif()
