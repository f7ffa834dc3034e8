# Install rules and the Debian package. The program goes where xscreensaver
# looks for its hacks, its panel description where xscreensaver-settings
# reads them, and the settings dialog gets a desktop entry.
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

set(ORINTHAL_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

# The dialog's and the idle watcher's programs must sit beside the saver:
# --configure and --idle run them from there.
install(TARGETS orinthal orinthal-settings orinthal-idle RUNTIME DESTINATION ${ORINTHAL_HACK_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/shell/app/orinthal.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/shell/gtk/orinthal-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CREDITS.md
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orinthal)

# The icon, a small spiral galaxy (resources/icon/make_icon.py), in the
# hicolor theme's sizes; the desktop entry names it "orinthal".
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/hicolor/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME orinthal.png)
endforeach()

# The hosts with no settings panel: mate-screensaver's theme entry (in the
# form of the GL hacks' own, run from the hack folder as MATE insists) and
# xsecurelock's saver module. Both name the program by its full installed
# path, known only at install time (cpack installs under /usr).
function(orinthal_install_with_program_path source folder name permissions)
  install(CODE "
    set(ORINTHAL_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${ORINTHAL_HACK_DIR}/orinthal\")
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    message(STATUS \"Installing: \${folder}/${name}\")
    configure_file(\"${source}\" \"\${folder}/${name}\" @ONLY)
    file(CHMOD \"\${folder}/${name}\" PERMISSIONS ${permissions})
  ")
endfunction()
orinthal_install_with_program_path(${PROJECT_SOURCE_DIR}/shell/app/orinthal-mate.desktop.in
  ${CMAKE_INSTALL_DATADIR}/applications/screensavers orinthal.desktop "OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ")
# The idle watcher's systemd user unit, part of the graphical session once
# the user turns it on (the settings program does).
orinthal_install_with_program_path(${PROJECT_SOURCE_DIR}/shell/idle/orinthal-idle.service.in
  lib/systemd/user orinthal-idle.service "OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ")
orinthal_install_with_program_path(${PROJECT_SOURCE_DIR}/shell/app/saver_orinthal.in
  ${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock saver_orinthal
  "OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE")

# The hack directory is not on PATH; a link in bin lets the desktop entry and
# users run "orinthal --configure". Relative, so it holds under any prefix and
# inside the package's staging root.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(RELATIVE_PATH target \"/\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
       \"/\${CMAKE_INSTALL_PREFIX}/${ORINTHAL_HACK_DIR}/orinthal\")
  message(STATUS \"Installing: \${bin}/orinthal -> \${target}\")
  file(CREATE_LINK \"\${target}\" \"\${bin}/orinthal\" SYMBOLIC)
")

# The watcher's XDG autostart entry, for sessions that no systemd user
# manager runs; hidden until the user's own copy turns it on. Under /usr its
# place is /etc/xdg (a conffile), elsewhere the prefix's etc/xdg.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(folder /etc/xdg/autostart)
  else()
    set(folder \"\${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart\")
  endif()
  # file(INSTALL) puts \$DESTDIR in front by itself.
  file(INSTALL \"${PROJECT_SOURCE_DIR}/shell/idle/orinthal-idle.desktop\" DESTINATION \"\${folder}\"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
set(orinthal_conffiles ${PROJECT_BINARY_DIR}/debian/conffiles)
file(WRITE ${orinthal_conffiles} "/etc/xdg/autostart/orinthal-idle.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${orinthal_conffiles})

# The copyright file (machine-readable: the licence, and each picture's
# credit and licence) goes beside the other documents.
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orinthal)
# lintian's notes on what it takes for faults here and is not (each with the
# reason beside it).
install(FILES ${PROJECT_SOURCE_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME orinthal)

# orinthal_install_gzipped(<source> <folder> <name>) installs <source> as
# <folder>/<name>, compressed as Debian wants manual pages and changelogs.
# gzip -n keeps the source's name and time out of the header, so the result
# is the same on every build.
function(orinthal_install_gzipped source folder name)
  install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    file(MAKE_DIRECTORY \"\${folder}\")
    message(STATUS \"Installing: \${folder}/${name}\")
    execute_process(COMMAND gzip -9nc \"${source}\" OUTPUT_FILE \"\${folder}/${name}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"gzip could not compress ${source}\")
    endif()
    file(CHMOD \"\${folder}/${name}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  ")
endfunction()
orinthal_install_gzipped(${PROJECT_SOURCE_DIR}/docs/man/orinthal.6 ${CMAKE_INSTALL_MANDIR}/man6 orinthal.6.gz)
orinthal_install_gzipped(${PROJECT_SOURCE_DIR}/docs/man/orinthal-settings.1
  ${CMAKE_INSTALL_MANDIR}/man1 orinthal-settings.1.gz)
# A package without a Debian revision is native: its changelog is changelog.gz.
orinthal_install_gzipped(${PROJECT_SOURCE_DIR}/debian/changelog ${CMAKE_INSTALL_DATADIR}/doc/orinthal changelog.gz)

set(CPACK_PACKAGE_NAME orinthal)
set(CPACK_PACKAGE_VENDOR "Orinthal developers")
# The project's address, the same as in debian/changelog and debian/copyright.
set(CPACK_PACKAGE_CONTACT "Orinthal developers <developers@orinthal.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "OpenGL screen saver of flying galaxies")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
# The build tree keeps its debug information; the package's programs are
# stripped (as "cmake --install --strip" does).
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the package's synopsis; these lines are its long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Three galaxies of glowing stars fly looping paths and spin in front of
astronomical photographs, with an optional line of lit 3D text wandering
among them.
.
In Wayland sessions (GNOME, KDE Plasma, sway and other wlroots
compositors) and on X11 without a saver daemon, orinthal --idle starts it
when the session is idle; the settings dialog (orinthal --configure) turns
this on. Under X11 it is also an xscreensaver hack and runs under
mate-screensaver and xsecurelock.")
# The libraries the program links come from dpkg-shlibdeps; the fonts of its
# text are recommended. It starts itself when idle in every session, so an X11
# saver host is only a suggestion, for those who run one.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comic-neue, fonts-dejavu-core, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xscreensaver-gl")

include(CPack)
