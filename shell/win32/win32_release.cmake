# The Windows release: orinthal-<version>-windows.zip with the module, the
# licence, the pictures' credits and a short read-me, all text with CR LF.
# Built with everything else; scripts/release builds only this.
set(release_name orinthal-${PROJECT_VERSION}-windows)
set(release_dir ${CMAKE_BINARY_DIR}/release/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/release/${release_name}.zip)
set(release_files orinthal.scr LICENSE CREDITS.txt README.txt)

set(text_rules "")
foreach(pair "LICENSE=${PROJECT_SOURCE_DIR}/LICENSE"
             "CREDITS.txt=${PROJECT_SOURCE_DIR}/resources/credits.txt"
             "README.txt=${PROJECT_SOURCE_DIR}/resources/win32/README.txt")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${release_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${release_dir}/${name} -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    COMMENT "Release: ${name} with CR LF"
    VERBATIM)
  list(APPEND text_rules ${release_dir}/${name})
endforeach()

# A fixed time, order and attributes, so that one commit gives one archive.
find_program(ORINTHAL_PYTHON python3 REQUIRED)
add_custom_command(OUTPUT ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orinthal_scr> ${release_dir}/orinthal.scr
  COMMAND ${ORINTHAL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/deterministic_zip.py ${release_zip} ${release_dir} ${release_files}
  DEPENDS orinthal_scr ${text_rules} ${PROJECT_SOURCE_DIR}/cmake/deterministic_zip.py
  COMMENT "Release: ${release_name}.zip"
  VERBATIM)
add_custom_target(orinthal_release_zip ALL DEPENDS ${release_zip})
set(ORINTHAL_RELEASE_ZIP ${release_zip} CACHE INTERNAL "the Windows release archive")
