# The configuration dialog on Linux: GTK 3 widgets over the toolkit-free
# control rules of settings/dialog_controls.cpp.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET GLOBAL gtk+-3.0)

add_library(orinthal_dialog STATIC gtk_dialog.cpp gtk_idle_start.cpp posix_held_signals.cpp)
target_include_directories(orinthal_dialog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orinthal_dialog
  PUBLIC orinthal_settings orinthal_dialog_controls orinthal_idle_settings
  PRIVATE orinthal_cp1252 orinthal_credits orinthal_dialog_table PkgConfig::GTK3)

# The dialog's own program; the saver execs it for --configure and is
# installed beside it.
add_executable(orinthal-settings gtk_settings_main.cpp)
target_link_libraries(orinthal-settings PRIVATE orinthal_dialog orinthal_program_version)
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  target_sources(orinthal-settings PRIVATE linux_sanitizer_defaults.cpp)
endif()
