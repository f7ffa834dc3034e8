# Third-party packages, all from Debian (see scripts/setup).
find_package(OpenGL REQUIRED)

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  find_package(X11 REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(GIF REQUIRED)
  find_package(PNG REQUIRED)
  find_package(Freetype REQUIRED)
  find_package(Fontconfig REQUIRED)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
  # The native Wayland path: the client library, EGL windows on it, and the
  # protocols' XML that wayland-scanner turns into code at build time.
  pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-egl)
  pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
  pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
  if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
    message(FATAL_ERROR "wayland-scanner and wayland-protocols are needed (Debian: libwayland-dev, wayland-protocols)")
  endif()
else()
  set(GLU_LIB glu32)
endif()

if(ORINTHAL_TESTS)
  # The Windows build compiles GoogleTest from Debian's sources itself
  # (tests/windows), since the packaged libraries are Linux ones.
  if(NOT WIN32)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
endif()
if(ORINTHAL_BENCHMARKS AND NOT WIN32)
  find_package(benchmark REQUIRED)
endif()
