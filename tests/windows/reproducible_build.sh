#!/usr/bin/env bash
# Two builds of one commit give the same module, the same release archive and
# the same installer:
# the source is copied to another place and built there from scratch with the
# same preset (nothing of the first build is reused), then both are compared
# byte for byte.
#   reproducible_build.sh <source tree> <orinthal.scr> <release zip> <installer>
set -uo pipefail
top=$1 scr=$2 zip=$3 msi=$4
work=$(mktemp -d /tmp/orinthal-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Another path for the tree, so that a build path that leaks into the
# binary shows up as a difference.
mkdir "$work/elsewhere"
tar -C "$top" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/elsewhere" -xf - || exit 1
cd "$work/elsewhere" || exit 1
if ! cmake --preset windows -DORINTHAL_TESTS=OFF >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"; echo "FAIL: second configure"; exit 1
fi
if ! cmake --build --preset windows -j2 --target orinthal_release >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"; echo "FAIL: second build"; exit 1
fi
second=$work/elsewhere/build/windows
failures=0
if ! cmp "$scr" "$second/shell/orinthal.scr"; then
  echo "FAIL: orinthal.scr differs between the two builds"; failures=1
fi
if ! cmp "$zip" "$second/release/$(basename "$zip")"; then
  echo "FAIL: the release archive differs between the two builds"; failures=1
fi
if ! cmp "$msi" "$second/release/$(basename "$msi")"; then
  echo "FAIL: the installer differs between the two builds"; failures=1
fi
((failures == 0)) &&
  echo "PASS: $(stat -c %s "$scr") bytes of module, $(stat -c %s "$zip") of archive, $(stat -c %s "$msi") of installer, twice the same"
exit $failures
