# The Windows screen saver module, orinthal.scr: our screen saver library, the
# saver's window procedure and dialog, the WGL context; the resources come
# from resources/.

# How the module is started: command-line modes and the mouse rule, no system calls.
add_library(orinthal_win32_command_line STATIC win32_command_line.cpp)
target_include_directories(orinthal_win32_command_line PUBLIC ${PROJECT_SOURCE_DIR})

# The screen saver library and the saver's side of it.
add_library(orinthal_win32_saver STATIC
  win32_saver_library.cpp
  win32_saver.cpp
  win32_monitors.cpp
  scene_life.cpp
  win32_prepared_font.cpp
  startup_preparation.cpp
  win32_config_dialog.cpp
  win32_credits_box.cpp
  lifecycle_trace.cpp
  win32_trace_file.cpp
  wgl_context.cpp)
target_include_directories(orinthal_win32_saver PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_win32_saver PUBLIC
  orinthal_win32_command_line
  orinthal_credits
  orinthal_render
  orinthal_settings
  orinthal_dialog_controls
  orinthal_gl
  comctl32 gdi32 user32)

add_executable(orinthal_scr WIN32 win32_entry.cpp)
target_link_libraries(orinthal_scr PRIVATE orinthal_win32_saver orinthal_win32_resources)
# One file, no DLLs beside it: everything but the system's own DLLs is linked in.
# Stripped (the debug sections of the static runtime alone are ~300 KB), and
# with no link time in the PE header (the header's checksum, taken over the
# whole file, then follows from the code alone), so one commit always gives
# the same bytes.
target_link_options(orinthal_scr PRIVATE -static -static-libgcc -static-libstdc++ -mwindows
  -s -Wl,--no-insert-timestamp)
set_target_properties(orinthal_scr PROPERTIES OUTPUT_NAME orinthal SUFFIX .scr)
