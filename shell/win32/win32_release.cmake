# The Windows release, beside each other in release/:
#   orinthal-<version>-windows.zip  the module, the licence, the pictures'
#                                   credits and a short read-me (CR LF)
#   orinthal-<version>-windows.msi  the installer (cmake/windows_msi.cmake)
# Built with everything else; scripts/release builds only these. With
# ORINTHAL_SIGNING_CERT and ORINTHAL_SIGNING_KEY (and, for a key with a
# password, ORINTHAL_SIGNING_PASSWORD_FILE) the module is signed before it
# goes into either, and the installer after it is made
# (cmake/authenticode_sign.cmake); without them nothing is signed and both
# are the same bytes wherever they are built.
set(ORINTHAL_SIGNING_CERT "" CACHE FILEPATH "certificate (PEM) that signs the Windows release; empty: unsigned")
set(ORINTHAL_SIGNING_KEY "" CACHE FILEPATH "the certificate's private key (PEM)")
set(ORINTHAL_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "a file holding the key's password, if it has one")
set(signing OFF)
if(ORINTHAL_SIGNING_CERT OR ORINTHAL_SIGNING_KEY)
  if(NOT EXISTS "${ORINTHAL_SIGNING_CERT}" OR NOT EXISTS "${ORINTHAL_SIGNING_KEY}")
    message(FATAL_ERROR "Signing needs both ORINTHAL_SIGNING_CERT and ORINTHAL_SIGNING_KEY as existing files")
  endif()
  set(signing ON)
  find_program(ORINTHAL_OSSLSIGNCODE osslsigncode REQUIRED)
  # Followed by -DUNSIGNED=... -DSIGNED=... and sign_script (cmake -P comes last).
  set(sign_command ${CMAKE_COMMAND} -DCERT=${ORINTHAL_SIGNING_CERT} -DKEY=${ORINTHAL_SIGNING_KEY}
      -DPASSWORD_FILE=${ORINTHAL_SIGNING_PASSWORD_FILE})
  set(sign_script -P ${PROJECT_SOURCE_DIR}/cmake/authenticode_sign.cmake)
endif()

set(release_name orinthal-${PROJECT_VERSION}-windows)
set(release_dir ${CMAKE_BINARY_DIR}/release/${release_name})
set(release_zip ${CMAKE_BINARY_DIR}/release/${release_name}.zip)
set(release_msi ${CMAKE_BINARY_DIR}/release/${release_name}.msi)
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

# The module as released: the build's, or signed.
if(signing)
  add_custom_command(OUTPUT ${release_dir}/orinthal.scr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    COMMAND ${sign_command} -DUNSIGNED=$<TARGET_FILE:orinthal_scr> -DSIGNED=${release_dir}/orinthal.scr ${sign_script}
    DEPENDS orinthal_scr ${PROJECT_SOURCE_DIR}/cmake/authenticode_sign.cmake
            ${ORINTHAL_SIGNING_CERT} ${ORINTHAL_SIGNING_KEY}
    COMMENT "Release: orinthal.scr, signed"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${release_dir}/orinthal.scr
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:orinthal_scr> ${release_dir}/orinthal.scr
    DEPENDS orinthal_scr
    COMMENT "Release: orinthal.scr, not signed"
    VERBATIM)
endif()

# A fixed time, order and attributes, so that one commit gives one archive.
find_program(ORINTHAL_PYTHON python3 REQUIRED)
add_custom_command(OUTPUT ${release_zip}
  COMMAND ${ORINTHAL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/deterministic_zip.py ${release_zip} ${release_dir} ${release_files}
  DEPENDS ${release_dir}/orinthal.scr ${text_rules} ${PROJECT_SOURCE_DIR}/cmake/deterministic_zip.py
  COMMENT "Release: ${release_name}.zip"
  VERBATIM)

find_program(ORINTHAL_WIXL wixl REQUIRED)
find_program(ORINTHAL_MSIBUILD msibuild REQUIRED)
find_program(ORINTHAL_FAKETIME faketime REQUIRED)
set(msi_rule ${CMAKE_COMMAND} -DWXS=${PROJECT_SOURCE_DIR}/resources/win32/orinthal.wxs
    -DMODULE=${release_dir}/orinthal.scr -DICON=${PROJECT_SOURCE_DIR}/resources/win32/orinthal.ico
    -DVERSION=${PROJECT_VERSION})
set(msi_script -P ${PROJECT_SOURCE_DIR}/cmake/windows_msi.cmake)
set(msi_inputs ${release_dir}/orinthal.scr ${PROJECT_SOURCE_DIR}/resources/win32/orinthal.wxs
    ${PROJECT_SOURCE_DIR}/resources/win32/orinthal.ico ${PROJECT_SOURCE_DIR}/cmake/windows_msi.cmake)
if(signing)
  add_custom_command(OUTPUT ${release_msi}
    COMMAND ${msi_rule} -DOUT=${release_msi}.unsigned ${msi_script}
    COMMAND ${sign_command} -DUNSIGNED=${release_msi}.unsigned -DSIGNED=${release_msi} ${sign_script}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${release_msi}.unsigned
    DEPENDS ${msi_inputs} ${PROJECT_SOURCE_DIR}/cmake/authenticode_sign.cmake
    COMMENT "Release: ${release_name}.msi, signed"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${release_msi}
    COMMAND ${msi_rule} -DOUT=${release_msi} ${msi_script}
    DEPENDS ${msi_inputs}
    COMMENT "Release: ${release_name}.msi, not signed"
    VERBATIM)
endif()

add_custom_target(orinthal_release ALL DEPENDS ${release_zip} ${release_msi})
set(ORINTHAL_RELEASE_ZIP ${release_zip} CACHE INTERNAL "the Windows release archive")
set(ORINTHAL_RELEASE_MSI ${release_msi} CACHE INTERNAL "the Windows installer")
