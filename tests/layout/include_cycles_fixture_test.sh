#!/usr/bin/env bash
# The include-circle check itself: a small tree without a circle passes; a
# circle through three units' sources is found and its units named; a unit
# including its own header is no circle.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/include_cycles.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{render,texture,shell}
touch "$tree"/render/scene.h "$tree"/texture/loader.h "$tree"/shell/start.h
printf '#include "render/scene.h"\n#include "texture/loader.h"\n' >"$tree/render/scene.cpp"
printf '#include "texture/loader.h"\n#include <mutex>\n' >"$tree/texture/loader.cpp"
printf '#include "shell/start.h"\n#include "render/scene.h"\n#include "texture/loader.h"\n' >"$tree/shell/start.cpp"

fail=0
if ! out=$("$check" "$tree"); then
  echo "a tree without a circle was refused:"; echo "$out"; fail=1
fi

# The loader's source reaches back up to the start, which reaches the scene.
printf '#include "shell/start.h"\n' >>"$tree/texture/loader.cpp"
printf '#include "render/scene.h"\n' >>"$tree/shell/start.h"
if out=$("$check" "$tree"); then
  echo "a tree with a circle passed"; fail=1
fi
for expected in render/scene texture/loader shell/start; do
  grep -qx "  $expected" <<<"$out" || { echo "not named in the circle: $expected"; echo "$out"; fail=1; }
done
[[ $fail -eq 0 ]] && echo "include circle check: circle found, clean tree passes"
exit $fail
