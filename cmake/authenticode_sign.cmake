# Signs a Windows module or installer with osslsigncode (Authenticode,
# SHA-256): UNSIGNED signed into SIGNED, replaced whole.
#   cmake -DCERT=<cert.pem> -DKEY=<key.pem> [-DPASSWORD_FILE=<file>]
#         -DUNSIGNED=<file> -DSIGNED=<file> -P authenticode_sign.cmake
foreach(input CERT KEY UNSIGNED SIGNED)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "authenticode_sign.cmake: ${input} is not given")
  endif()
endforeach()
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
set(password "")
if(PASSWORD_FILE)
  set(password -readpass ${PASSWORD_FILE})
endif()
file(REMOVE ${SIGNED}.signing)
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -certs ${CERT} -key ${KEY} ${password} -h sha256
          -n "Orinthal screen saver" -in ${UNSIGNED} -out ${SIGNED}.signing
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE ${SIGNED}.signing)
  message(FATAL_ERROR "Signing ${UNSIGNED} failed:\n${output}")
endif()
file(RENAME ${SIGNED}.signing ${SIGNED})
