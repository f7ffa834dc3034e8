# The idle watcher, orinthal-idle ("orinthal --idle" runs it): GLib's main
# loop and GDBus, the Wayland idle protocols, the X server's SYNC idle time.
# It is a program of its own so that the saver never loads GLib's D-Bus.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET GLOBAL gio-2.0 gio-unix-2.0)
# org_kde_kwin_idle comes with KDE's protocols, not with wayland-protocols.
find_file(KDE_IDLE_PROTOCOL idle.xml PATHS /usr/share/plasma-wayland-protocols NO_DEFAULT_PATH REQUIRED)

set(idle_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/idle-protocols)
set(idle_protocol_sources "")
foreach(xml ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml ${KDE_IDLE_PROTOCOL})
  get_filename_component(name ${xml} NAME_WE)
  add_custom_command(
    OUTPUT ${idle_protocol_dir}/${name}-client-protocol.h ${idle_protocol_dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${idle_protocol_dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${idle_protocol_dir}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${idle_protocol_dir}/${name}-protocol.c
    DEPENDS ${xml}
    VERBATIM)
  list(APPEND idle_protocol_sources ${idle_protocol_dir}/${name}-client-protocol.h ${idle_protocol_dir}/${name}-protocol.c)
endforeach()

# The command line and the decisions: pure, for the tests.
add_library(orinthal_idle_rules STATIC idle/idle_options.cpp idle/idle_watcher.cpp)
target_include_directories(orinthal_idle_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_idle_rules PUBLIC orinthal_printable_line)

# The stored delay and switch, which the settings program also writes.
add_library(orinthal_idle_settings STATIC idle/idle_settings.cpp)
target_link_libraries(orinthal_idle_settings PUBLIC orinthal_settings)

add_executable(orinthal-idle
  ${idle_protocol_sources}
  idle/linux_idle_main.cpp
  idle/wayland_idle_connection.cpp
  idle/wayland_ext_idle_source.cpp
  idle/wayland_kde_idle_source.cpp
  idle/linux_mutter_idle_source.cpp
  idle/x11_idle_source.cpp
  idle/x11_saver_host.cpp
  idle/linux_session_watch.cpp
  idle/linux_settings_watch.cpp
  idle/posix_saver_child.cpp
  lifecycle_trace.cpp
  posix_trace_file.cpp)
target_include_directories(orinthal-idle PRIVATE ${idle_protocol_dir})
target_link_libraries(orinthal-idle PRIVATE orinthal_idle_rules orinthal_idle_settings
  PkgConfig::GIO PkgConfig::WAYLAND X11::X11 X11::Xext)
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  target_sources(orinthal-idle PRIVATE linux_sanitizer_defaults.cpp)
endif()
