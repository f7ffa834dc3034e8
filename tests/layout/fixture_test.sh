#!/usr/bin/env bash
# The include-direction check itself: a small tree with one fault of each
# kind must fail with each named, and the same tree without them must pass.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/include_direction.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{gl,util,settings,galaxy,texture,text3d,render} "$tree"/shell/{options,driver,posix,x11,wayland,headless,app}
printf '#include "gl/gl_api.h"\n#include "texture/texture_loader.h"\n#include <cmath>\n' >"$tree/render/scene.cpp"
printf '#include <unistd.h>\n' >"$tree/texture/posix_temp_file.cpp"
printf '#include "settings/settings_store.h"\n' >"$tree/galaxy/galaxy_set.cpp"
printf '#include "util/cp1252.h"\n#include "gl/gl_api.h"\n' >"$tree/text3d/flying_text.cpp"
printf '#include "render/scene.h"\n#include "shell/driver/saver_run.h"\n#include <X11/Xlib.h>\n' >"$tree/shell/x11/x11_saver.cpp"
printf '#include <png.h>\n#include <unistd.h>\n' >"$tree/shell/headless/linux_png_file.cpp"
printf '#include "shell/headless/png_file.h"\n#include "shell/posix/posix_saver_loop.h"\n' >"$tree/shell/headless/snapshot.cpp"
printf '#include "shell/options/command_line.h"\n#include "render/saver.h"\n' >"$tree/shell/driver/saver_run.cpp"
printf '#include "shell/x11/x11_saver.h"\n#include "shell/wayland/wayland_saver.h"\n' >"$tree/shell/app/linux_display_dispatch.cpp"

fail=0
if ! out=$("$check" "$tree"); then
  echo "a clean tree was refused:"; echo "$out"; fail=1
fi

printf '#include "shell/settings_store.h"\n' >>"$tree/galaxy/galaxy_set.cpp"
printf '#include "render/scene.h"\n' >>"$tree/texture/tga_texture.cpp"
printf '#include "render/scene.h"\n' >>"$tree/text3d/flying_text.cpp"
printf '#include "settings/settings_record.h"\n' >"$tree/util/cp1252.cpp"
printf '#include <X11/Xlib.h>\n' >>"$tree/render/scene.cpp"
printf '#include <png.h>\n' >>"$tree/shell/headless/snapshot.cpp"
printf '#include "shell/x11/x11_monitors.h"\n' >>"$tree/shell/wayland/wayland_saver.cpp"
printf '#include "shell/posix/posix_close_signals.h"\n' >>"$tree/shell/driver/saver_run.cpp"
printf '#include "shell/app/linux_display_dispatch.h"\n' >>"$tree/shell/options/command_line.cpp"
printf '#include "render/saver.h"\n' >"$tree/shell/stray.cpp"
mkdir "$tree/shell/misc"
if out=$("$check" "$tree"); then
  echo "a tree with faults passed"; fail=1
fi
for expected in \
    'galaxy/galaxy_set.cpp:2: galaxy/ may not include shell/settings_store.h' \
    'texture/tga_texture.cpp:1: texture/ may not include render/scene.h' \
    'text3d/flying_text.cpp:3: text3d/ may not include render/scene.h' \
    'util/cp1252.cpp:1: util/ may not include settings/settings_record.h' \
    'render/scene.cpp:4: platform header <X11/Xlib.h> outside a <platform>_ file' \
    'shell/headless/snapshot.cpp:3: platform header <png.h> outside a <platform>_ file' \
    'shell/wayland/wayland_saver.cpp:1: shell/wayland/ may not include shell/x11/x11_monitors.h' \
    'shell/driver/saver_run.cpp:3: shell/driver/ may not include shell/posix/posix_close_signals.h' \
    'shell/options/command_line.cpp:1: shell/options/ may not include shell/app/linux_display_dispatch.h' \
    'shell/stray.cpp: a source directly in shell/, in no layer' \
    'shell/misc/: a folder of shell/ that is no layer'; do
  grep -qF "$expected" <<<"$out" || { echo "not reported: $expected"; fail=1; }
done
[[ $fail -eq 0 ]] && echo "include direction check: faults found, clean tree passes"
exit $fail
