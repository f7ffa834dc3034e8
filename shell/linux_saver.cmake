# The Linux saver program `orinthal`: X11/GLX window, xscreensaver modes,
# the native Wayland path (EGL on the compositor's surfaces), headless
# --snapshot on EGL.

# Headless EGL context: --snapshot and the GL tests.
add_library(orinthal_egl STATIC egl_context.cpp)
target_include_directories(orinthal_egl PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_egl PUBLIC orinthal_surface orinthal_gl PkgConfig::EGL)

# Command-line parsing on its own: pure, for the tests and the fuzzer.
add_library(orinthal_command_line STATIC command_line.cpp wrapped_text.cpp display_path.cpp)
target_include_directories(orinthal_command_line PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_command_line PUBLIC orinthal_settings_record orinthal_cp1252 orinthal_printable_line)

# Everything of the program but main: shared with the tests.
add_library(orinthal_linux_shell STATIC
  glx_context.cpp
  linux_fps_surface.cpp
  scene_life.cpp
  startup_preparation.cpp
  snapshot.cpp
  linux_png_file.cpp
  lifecycle_trace.cpp
  posix_trace_file.cpp
  posix_seed.cpp
  linux_program_start.cpp
  posix_resource_shortage.cpp
  posix_close_signals.cpp
  run_settings.cpp)
target_link_libraries(orinthal_linux_shell PUBLIC
  orinthal_render orinthal_command_line orinthal_settings orinthal_file_replace orinthal_egl orinthal_surface
  orinthal_gl X11::X11 OpenGL::GLX PNG::PNG)

# The Wayland protocols beyond the core one, as client code generated from
# Debian's wayland-protocols.
set(wayland_protocol_files
  stable/xdg-shell/xdg-shell.xml
  stable/viewporter/viewporter.xml
  unstable/xdg-output/xdg-output-unstable-v1.xml
  staging/fractional-scale/fractional-scale-v1.xml)
set(wayland_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
set(wayland_protocol_sources "")
foreach(file ${wayland_protocol_files})
  get_filename_component(name ${file} NAME_WE)
  set(xml ${WAYLAND_PROTOCOLS_DIR}/${file})
  add_custom_command(
    OUTPUT ${wayland_protocol_dir}/${name}-client-protocol.h ${wayland_protocol_dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${wayland_protocol_dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${wayland_protocol_dir}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${wayland_protocol_dir}/${name}-protocol.c
    DEPENDS ${xml}
    VERBATIM)
  list(APPEND wayland_protocol_sources
    ${wayland_protocol_dir}/${name}-client-protocol.h ${wayland_protocol_dir}/${name}-protocol.c)
endforeach()

# A surface's buffer size from its size and scale: pure, for the tests.
add_library(orinthal_surface_buffer_size STATIC surface_buffer_size.cpp)
target_include_directories(orinthal_surface_buffer_size PUBLIC ${PROJECT_SOURCE_DIR})

# The Wayland saver: outputs, input, a surface and a scene per output, EGL.
add_library(orinthal_wayland_saver STATIC
  ${wayland_protocol_sources}
  wayland_saver.cpp
  wayland_outputs.cpp
  wayland_input.cpp
  wayland_output_scenes.cpp
  egl_wayland_context.cpp)
target_include_directories(orinthal_wayland_saver PRIVATE ${wayland_protocol_dir})
target_link_libraries(orinthal_wayland_saver PUBLIC
  orinthal_linux_shell orinthal_surface_buffer_size PkgConfig::WAYLAND PkgConfig::EGL)

# GTK stays out of the saver's process: --configure execs orinthal-settings
# from the program's own directory, so building one builds the other.
add_executable(orinthal x11_saver.cpp x11_monitors.cpp x11_screen_dpi.cpp linux_display_dispatch.cpp)
target_link_libraries(orinthal PRIVATE orinthal_linux_shell orinthal_wayland_saver orinthal_credits X11::Xrandr
  X11::Xinerama)
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  # The sanitizer runtime's defaults for this build (see the source).
  target_sources(orinthal PRIVATE linux_sanitizer_defaults.cpp)
endif()
add_dependencies(orinthal orinthal-settings)
