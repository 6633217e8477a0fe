# Puts the page together in PAGE: the files it loads, and the service worker
# with the list of them and a cache named after their contents, so that any
# change reaches the browsers that keep an older copy.
set(files busolka.html busolka.js busolka.wasm manifest.webmanifest)
file(MAKE_DIRECTORY ${PAGE})
file(COPY ${SOURCE}/busolka.html ${SOURCE}/manifest.webmanifest ${PROGRAM}/busolka.js ${PROGRAM}/busolka.wasm
  DESTINATION ${PAGE})
foreach(icon IN LISTS ICONS)
  file(COPY ${icon} DESTINATION ${PAGE})
  get_filename_component(name ${icon} NAME)
  list(APPEND files ${name})
endforeach()
set(digest "")
foreach(f IN LISTS files)
  file(SHA256 ${PAGE}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 CACHE_NAME)
set(FILES "")
foreach(f IN LISTS files)
  string(APPEND FILES "    '${f}',\n")
endforeach()
configure_file(${SOURCE}/service_worker.js.in ${PAGE}/service_worker.js @ONLY)
