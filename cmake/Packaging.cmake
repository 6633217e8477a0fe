# Installation and packages: a Debian package on Linux; on Windows an installer and a portable zip.
set(CPACK_PACKAGE_NAME busolka)
set(CPACK_PACKAGE_VENDOR "Busolka")
set(CPACK_PACKAGE_CONTACT "Busolka <packages@busolka.example>")
# Debian wants a synopsis without an article.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Russian abacus to count on with the mouse")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.busolka.example/")
set(CPACK_PACKAGE_FILE_NAME "busolka-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)

# The program's name as Windows shows it, and what it is.
set(BUSOLKA_TITLE "Бусолька")
set(BUSOLKA_DESCRIPTION_RU "русские счёты")

if(WIN32)
  # The icon comes drawn from the native build (BUSOLKA_ICON_FILE); a Windows
  # build on its own has the version alone.
  enable_language(RC)
  set(BUSOLKA_RC_ICON)
  if(BUSOLKA_ICON_FILE)
    set(BUSOLKA_RC_ICON "1 ICON \"${BUSOLKA_ICON_FILE}\"")
  else()
    message(STATUS "BUSOLKA_ICON_FILE not given: busolka.exe gets no icon")
  endif()
  configure_file(packaging/busolka.rc.in ${PROJECT_BINARY_DIR}/busolka.rc @ONLY)
  target_sources(busolka PRIVATE ${PROJECT_BINARY_DIR}/busolka.rc)
  if(BUSOLKA_ICON_FILE)
    set_source_files_properties(${PROJECT_BINARY_DIR}/busolka.rc PROPERTIES OBJECT_DEPENDS ${BUSOLKA_ICON_FILE})
  endif()

  # Everything sits beside the program: nothing to install.
  install(TARGETS busolka RUNTIME DESTINATION .)
  # Notepad reads the read-me as UTF-8 only with a byte-order mark (every
  # Notepad since XP's, and Wine's, does), and shows it in lines only with
  # CRLF before Windows 10. UTF-16 would need a converter here and gain nothing.
  file(READ packaging/readme-windows.txt readme)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  string(ASCII 239 187 191 utf8_bom)
  file(WRITE ${PROJECT_BINARY_DIR}/readme.txt "${utf8_bom}${readme}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/readme-windows.txt)
  install(FILES ${PROJECT_BINARY_DIR}/readme.txt DESTINATION .)
  # The zip is the portable choice; the installer (NSIS, our own template)
  # installs for the current user.
  set(CPACK_GENERATOR ZIP)
  find_program(BUSOLKA_MAKENSIS makensis)
  if(BUSOLKA_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/nsis)
  # Where the template finds its Russian texts.
  set(CPACK_BUSOLKA_NSIS_DIR ${PROJECT_SOURCE_DIR}/packaging/nsis)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Busolka)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Busolka)
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  # CPack writes the script without a byte-order mark.
  set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)
  # The name in the Start menu and in Apps & features.
  set(CPACK_NSIS_DISPLAY_NAME "${BUSOLKA_TITLE}")
  if(BUSOLKA_ICON_FILE)
    set(CPACK_NSIS_MUI_ICON ${BUSOLKA_ICON_FILE})
    set(CPACK_NSIS_MUI_UNIICON ${BUSOLKA_ICON_FILE})
  endif()
else()
  include(GNUInstallDirs)
  set(app_id ${BUSOLKA_APP_ID})
  install(TARGETS busolka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What the program tells of its backends and variables comes from one list.
  include(${PROJECT_SOURCE_DIR}/packaging/environment.cmake)
  set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
  configure_file(packaging/${app_id}.metainfo.xml.in ${packaging_dir}/${app_id}.metainfo.xml @ONLY)
  install(FILES ${packaging_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # Debian's layout: the documents under doc/busolka, man pages and the
  # changelog compressed with gzip -9n (no name, no time: the same bytes each build).
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/busolka)
  find_program(BUSOLKA_GZIP gzip REQUIRED)
  configure_file(packaging/busolka.1.in ${packaging_dir}/busolka.1 @ONLY)
  set(gzipped)
  foreach(source ${packaging_dir}/busolka.1 ${PROJECT_SOURCE_DIR}/packaging/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${packaging_dir}/${name}.gz
      COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${BUSOLKA_GZIP} ${source} ${packaging_dir}/${name}.gz
      DEPENDS ${source} VERBATIM)
    list(APPEND gzipped ${packaging_dir}/${name}.gz)
  endforeach()
  add_custom_target(packaging_files ALL DEPENDS ${gzipped})
  install(FILES ${packaging_dir}/busolka.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${packaging_dir}/changelog.gz packaging/copyright DESTINATION ${doc_dir})
  # The launcher icon in the sizes of the hicolor theme, drawn at build time.
  set(icon_files)
  foreach(size 48 64 128 256)
    set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${app_id}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND abacus_icon ${size} ${icon}
      DEPENDS abacus_icon VERBATIM)
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(launcher_icons ALL DEPENDS ${icon_files})
  # busolka.exe's icon, for the Windows sub-build's resources.
  if(BUSOLKA_HAVE_WINDOWS_BUILD)
    add_custom_command(OUTPUT ${BUSOLKA_WINDOWS_ICON}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons
      COMMAND abacus_icon 16 32 48 256 ${BUSOLKA_WINDOWS_ICON}
      DEPENDS abacus_icon VERBATIM)
    add_custom_target(windows_icon DEPENDS ${BUSOLKA_WINDOWS_ICON})
    add_dependencies(windows_build windows_icon)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The captions of the buttons want a sans-serif font.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
  # CPack puts the synopsis first and indents each line by one space.
  # Debian wants the description's lines within 80 columns.
  set(description "Its window shows through one of its display backends: ${BUSOLKA_BACKEND_LIST}. The headless one needs no display and is driven by a script of clicks, keys and screenshots. It reads ${BUSOLKA_USER_VARIABLES} (busolka --help and man busolka tell what each does).")
  string(REGEX MATCHALL "[^ ]+" words "${description}")
  set(wrapped "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line AND length GREATER 72)
      string(APPEND wrapped "${line}\n")
      set(line "${word}")
    elseif(line)
      string(APPEND line " ${word}")
    else()
      set(line "${word}")
    endif()
  endforeach()
  string(APPEND wrapped "${line}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Busolka shows a Russian counting frame on the desktop: nine wires of
ten beads. A click on a wire moves its beads over, and the value of the
beads, with three decimals, shows above the frame in the program's own
stroke font.

${wrapped}")
endif()
include(CPack)
