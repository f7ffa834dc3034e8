#!/usr/bin/env bash
# The include-direction check itself: a small tree with one fault of each
# kind must fail with each named, and the same tree without them must pass.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/include_direction.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{gl,util,settings,galaxy,texture,text3d,render,shell}
printf '#include "gl/gl_api.h"\n#include "texture/texture_loader.h"\n#include <cmath>\n' >"$tree/render/scene.cpp"
printf '#include <unistd.h>\n' >"$tree/texture/posix_temp_file.cpp"
printf '#include "settings/settings_store.h"\n' >"$tree/galaxy/galaxy_set.cpp"
printf '#include "util/cp1252.h"\n#include "gl/gl_api.h"\n' >"$tree/text3d/flying_text.cpp"
printf '#include "render/scene.h"\n#include <X11/Xlib.h>\n' >"$tree/shell/x11_saver.cpp"
printf '#include <png.h>\n#include <unistd.h>\n' >"$tree/shell/linux_png_file.cpp"
printf '#include "shell/png_file.h"\n#include <vector>\n' >"$tree/shell/snapshot.cpp"

fail=0
if ! out=$("$check" "$tree"); then
  echo "a clean tree was refused:"; echo "$out"; fail=1
fi

printf '#include "shell/settings_store.h"\n' >>"$tree/galaxy/galaxy_set.cpp"
printf '#include "render/scene.h"\n' >>"$tree/texture/tga_texture.cpp"
printf '#include "render/scene.h"\n' >>"$tree/text3d/flying_text.cpp"
printf '#include "settings/settings_record.h"\n' >"$tree/util/cp1252.cpp"
printf '#include <X11/Xlib.h>\n' >>"$tree/render/scene.cpp"
printf '#include <png.h>\n' >>"$tree/shell/snapshot.cpp"
if out=$("$check" "$tree"); then
  echo "a tree with faults passed"; fail=1
fi
for expected in \
    'galaxy/galaxy_set.cpp:2: galaxy/ may not include shell/settings_store.h' \
    'texture/tga_texture.cpp:1: texture/ may not include render/scene.h' \
    'text3d/flying_text.cpp:3: text3d/ may not include render/scene.h' \
    'util/cp1252.cpp:1: util/ may not include settings/settings_record.h' \
    'render/scene.cpp:4: platform header <X11/Xlib.h> outside a <platform>_ file' \
    'shell/snapshot.cpp:3: platform header <png.h> outside a <platform>_ file'; do
  grep -qF "$expected" <<<"$out" || { echo "not reported: $expected"; fail=1; }
done
[[ $fail -eq 0 ]] && echo "include direction check: faults found, clean tree passes"
exit $fail
