# Builds the Windows installer from resources/win32/orinthal.wxs with wixl,
# the same bytes from the same module and version wherever and whenever it
# is built: the codes are derived from the version and the module, the
# files are staged with one fixed time (the cabinet keeps it) and wixl runs
# at that time (the summary keeps its clock's).
#   cmake -DWXS=<orinthal.wxs> -DMODULE=<orinthal.scr> -DICON=<orinthal.ico>
#         -DVERSION=<a.b.c> -DOUT=<file.msi> -P windows_msi.cmake
foreach(input WXS MODULE ICON VERSION OUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "windows_msi.cmake: ${input} is not given")
  endif()
endforeach()
find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)
find_program(FAKETIME faketime REQUIRED)

# One upgrade code for every version: what makes a newer one replace an
# older one. Each version its own product code, each package its own code.
set(upgrade_code 370D3D03-5FE7-4A32-BBDC-5B14D3715252)
set(namespace 915888D7-7035-4319-B353-73446B3AF7E0)
# 2026-01-01 00:00 UTC, the release archive's time.
set(fixed_time 1767225600)

file(SHA256 ${MODULE} module_hash)
file(SHA256 ${WXS} source_hash)
string(UUID product_code NAMESPACE ${namespace} NAME "product ${VERSION}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${namespace} NAME "package ${VERSION} ${module_hash} ${source_hash}" TYPE SHA1 UPPER)
file(SIZE ${MODULE} module_size)
math(EXPR size_kb "(${module_size} + 1023) / 1024")

set(stage ${OUT}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY_FILE ${WXS} ${stage}/orinthal.wxs)
file(COPY_FILE ${MODULE} ${stage}/orinthal.scr)
file(COPY_FILE ${ICON} ${stage}/orinthal.ico)
execute_process(COMMAND touch -d @${fixed_time} orinthal.scr orinthal.ico orinthal.wxs
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)

set(ENV{TZ} UTC)
execute_process(
  COMMAND ${FAKETIME} -f "@2026-01-01 00:00:00" ${WIXL} -a x64
          -D ProductCode=${product_code} -D UpgradeCode=${upgrade_code} -D Version=${VERSION}
          -D SizeKb=${size_kb} -o orinthal.msi orinthal.wxs
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
# What wixl cannot write: the choice's condition, and the package code
# (it takes a random one).
execute_process(
  COMMAND ${FAKETIME} -f "@2026-01-01 00:00:00" ${MSIBUILD} orinthal.msi
          -q "UPDATE `Component` SET `Condition`='SELECTSCREENSAVER = 1' WHERE `Component`='Selection'"
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${FAKETIME} -f "@2026-01-01 00:00:00" ${MSIBUILD} orinthal.msi
          -s "Orinthal screen saver" "Orinthal developers" "x64;1033" "{${package_code}}"
  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${stage}/orinthal.msi ${OUT})
file(REMOVE_RECURSE ${stage})
