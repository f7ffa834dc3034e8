# Windows benchmark programs: plain programs run under Wine, not built by
# default (cmake --build build/windows --target win32_text_lists_bench).
add_executable(win32_text_lists_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/win32_text_lists_bench.cpp)
target_link_libraries(win32_text_lists_bench PRIVATE orinthal_win32_saver orinthal_win32_resources)
