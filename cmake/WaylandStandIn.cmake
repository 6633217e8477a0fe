# busolka_wayland_stand_in(TARGET): TARGET plays the compositor in-process
# through tests/support/wayland_stand_in.cpp, which replaces libwayland's
# transport (the linker's --wrap of each function) and keeps its interfaces.
function(busolka_wayland_stand_in target)
  pkg_check_modules(STAND_IN_WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/wayland_stand_in.cpp
                                   ${PROJECT_SOURCE_DIR}/tests/support/stand_in_compositor.cpp)
  # The protocol headers that the layer's build generates.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support
                                               ${PROJECT_BINARY_DIR}/win32/wayland-protocols)
  target_link_libraries(${target} PRIVATE win32_internal PkgConfig::STAND_IN_WAYLAND)
  set(stood_in wl_proxy_marshal_flags wl_proxy_add_listener wl_proxy_get_version wl_proxy_destroy
      wl_display_connect wl_display_disconnect wl_display_get_fd wl_display_roundtrip wl_display_flush
      wl_display_prepare_read wl_display_read_events wl_display_cancel_read wl_display_dispatch_pending
      wl_display_get_error wl_display_get_protocol_error ${ARGN})
  list(JOIN stood_in ",--wrap=" stood_in)
  target_link_options(${target} PRIVATE "-Wl,--wrap=${stood_in}")
endfunction()
