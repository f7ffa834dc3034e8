# Signs a Windows module or installer with osslsigncode (Authenticode,
# SHA-256): IN signed into OUT, replaced whole.
#   cmake -DCERT=<cert.pem> -DKEY=<key.pem> [-DPASSWORD_FILE=<file>]
#         -DIN=<file> -DOUT=<file> -P authenticode_sign.cmake
foreach(input CERT KEY IN OUT)
  if(NOT DEFINED ${input} OR "${${input}}" STREQUAL "")
    message(FATAL_ERROR "authenticode_sign.cmake: ${input} is not given")
  endif()
endforeach()
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
set(password "")
if(PASSWORD_FILE)
  set(password -readpass ${PASSWORD_FILE})
endif()
file(REMOVE ${OUT}.signing)
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -certs ${CERT} -key ${KEY} ${password} -h sha256
          -n "Orinthal screen saver" -in ${IN} -out ${OUT}.signing
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.signing)
  message(FATAL_ERROR "Signing ${IN} failed:\n${output}")
endif()
file(RENAME ${OUT}.signing ${OUT})
