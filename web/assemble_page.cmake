# Puts the page together in PAGE: the files it loads, and the service worker
# with the list of them. The build's name is a digest of what the page is
# made of: the page asks for its program under that name, and the worker
# keeps each build in a cache of that name, so that a page never runs with
# another build's files and any change reaches the browsers that keep an
# older copy.
file(MAKE_DIRECTORY ${PAGE})
file(COPY ${SOURCE}/manifest.webmanifest ${PROGRAM}/busolka.js ${PROGRAM}/busolka.wasm DESTINATION ${PAGE})
set(files busolka.js busolka.wasm manifest.webmanifest)
foreach(icon IN LISTS ICONS)
  file(COPY ${icon} DESTINATION ${PAGE})
  get_filename_component(name ${icon} NAME)
  list(APPEND files ${name})
endforeach()
file(SHA256 ${SOURCE}/busolka.html digest)
foreach(f IN LISTS files)
  file(SHA256 ${PAGE}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 16 BUILD)
# What the progress bar counts to: the program's bytes as they arrive,
# unpacked, whatever the server sends them compressed as.
file(SIZE ${PAGE}/busolka.js js_bytes)
file(SIZE ${PAGE}/busolka.wasm wasm_bytes)
math(EXPR PROGRAM_BYTES "${js_bytes} + ${wasm_bytes}")
set(JS_BYTES ${js_bytes})
configure_file(${SOURCE}/busolka.html ${PAGE}/busolka.html @ONLY)
list(PREPEND files busolka.html)
set(FILES "")
foreach(f IN LISTS files)
  string(APPEND FILES "    '${f}',\n")
endforeach()
configure_file(${SOURCE}/service_worker.js.in ${PAGE}/service_worker.js @ONLY)
