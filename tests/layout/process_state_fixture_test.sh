#!/usr/bin/env bash
# process_state.sh must flag state of every kind it forbids and pass what it
# allows: small libraries are compiled into a build tree of their own.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc=${CC:-cc}

# library FOLDER NAME SOURCE: one object NAME.cpp.o in FOLDER/libNAME.a
library() {
  mkdir -p "$work/$1"
  printf '%s\n' "$3" > "$work/$2.c"
  "$cc" -x c -std=c11 -O0 -c "$work/$2.c" -o "$work/$1/$2.cpp.o" || exit 2
  (cd "$work/$1" && ar rcs "lib$2.a" "$2.cpp.o") || exit 2
}

fail=0
expect() {  # expect STATUS DESCRIPTION
  "$here/process_state.sh" "$work" > "$work/out" 2>&1
  local status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: $2: exit $status, expected $1"; cat "$work/out"; fail=1
  fi
}

# Allowed: constants, functions and the system resizer's tables, never
# written but not declared const.
library galaxy clean 'static const int table[3] = {1, 2, 3}; int look(int i) { return table[i]; }'
library texture linux_image_resize 'static unsigned char sizes[2] = {1, 4}; int size_of(int i) { return sizes[i]; }'
expect 0 "constants and the resizer's tables"

# Each forbidden kind on its own.
while IFS='|' read -r folder source what; do
  rm -rf "${work:?}"/*
  library galaxy clean 'int look(void) { return 1; }'
  library "$folder" state "$source"
  expect 1 "$what"
  grep -q 'state.cpp.o' "$work/out" || { echo "FAIL: $what: not named"; cat "$work/out"; fail=1; }
done <<'CASES'
galaxy|int counter = 1;|initialised global (.data)
render|static int counter; void bump(void) { ++counter; }|file-local zeroed (.bss)
settings|_Thread_local int counter; void bump(void) { ++counter; }|thread-local (.tbss)
text3d|_Thread_local int counter = 3; void bump(void) { ++counter; }|thread-local initialised (.tdata)
texture|int loader_state; void set(void) { loader_state = 1; }|texture state
util|void bump(void) { static int calls; ++calls; }|function-local static
CASES

# The picture-preparation service keeps its state in its object, like the rest.
rm -rf "${work:?}"/*
library texture prepared_pictures 'static int serving; void serve(void) { serving = 1; }'
expect 1 "a file-level flag in the preparation service"
grep -q 'prepared_pictures.cpp.o' "$work/out" || { echo "FAIL: the service's flag not named"; cat "$work/out"; fail=1; }

exit $fail
