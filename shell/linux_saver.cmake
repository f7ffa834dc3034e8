# The Linux saver program `orinthal`: X11/GLX window, xscreensaver modes,
# headless --snapshot on EGL.

# Headless EGL context: --snapshot and the GL tests.
add_library(orinthal_egl STATIC egl_context.cpp)
target_include_directories(orinthal_egl PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_egl PUBLIC orinthal_surface orinthal_gl PkgConfig::EGL)

# Command-line parsing on its own: pure, for the tests and the fuzzer.
add_library(orinthal_command_line STATIC command_line.cpp wrapped_text.cpp)
target_include_directories(orinthal_command_line PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_command_line PUBLIC orinthal_settings_record orinthal_cp1252 orinthal_printable_line)

# Everything of the program but main: shared with the tests.
add_library(orinthal_linux_shell STATIC
  glx_context.cpp
  linux_fps_surface.cpp
  scene_life.cpp
  linux_prepared_font.cpp
  startup_preparation.cpp
  snapshot.cpp
  linux_png_file.cpp
  lifecycle_trace.cpp
  posix_trace_file.cpp
  posix_seed.cpp
  linux_program_start.cpp
  posix_resource_shortage.cpp)
target_link_libraries(orinthal_linux_shell PUBLIC
  orinthal_render orinthal_command_line orinthal_settings orinthal_file_replace orinthal_egl orinthal_surface
  orinthal_gl X11::X11 OpenGL::GLX PNG::PNG)

# GTK stays out of the saver's process: --configure execs orinthal-settings
# from the program's own directory, so building one builds the other.
add_executable(orinthal x11_saver.cpp x11_monitors.cpp x11_screen_dpi.cpp)
target_link_libraries(orinthal PRIVATE orinthal_linux_shell orinthal_credits X11::Xrandr X11::Xinerama)
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  # The sanitizer runtime's defaults for this build (see the source).
  target_sources(orinthal PRIVATE linux_sanitizer_defaults.cpp)
endif()
add_dependencies(orinthal orinthal-settings)
