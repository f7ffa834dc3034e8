#!/usr/bin/env bash
# The program as the system starts it and as it writes its picture, headless:
# start_and_output_e2e.sh ORINTHAL CASE
#
# How it starts: once more with huge pages for its heap, by its own path and
# only once (never again under secure execution, never through the dynamic
# loader). What it writes: --snapshot replaces a file whole or refuses, and
# never removes what stands at the path. Exit status 77 means "skipped".
set -uo pipefail

saver=$(readlink -f "$1")
case_name=$2
# Libraries the program runs with under the sanitizers (see CMakeLists.txt).
preload=${ORINTHAL_E2E_PRELOAD:-}
run() { env LD_PRELOAD="$preload" "$@"; }

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
pid=
cleanup() {
  [[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  [[ -f "$work/stderr" ]] && { echo "--- stderr:" >&2; cat "$work/stderr" >&2; }
  [[ -f "$work/execs" ]] && { echo "--- execs:" >&2; cat "$work/execs" >&2; }
  exit 1
}
skip() {
  echo "SKIP ($case_name): $*"
  exit 77
}

# A whole PNG: ends with its IEND chunk and decodes.
complete_png() {
  [[ "$(tail -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == "49454e44ae426082" ]] &&
    identify -regard-warnings "$1" >/dev/null 2>&1
}

# execs CMD...: runs CMD under strace; its execve calls land in $work/execs.
execs() {
  command -v strace >/dev/null || skip "strace is not installed"
  # LeakSanitizer cannot run under a tracer; the other cases check for leaks.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 120 strace -f -qq -e trace=execve -e signal=none -o "$work/execs" env LD_PRELOAD="$preload" "$@" \
    2>"$work/stderr" >/dev/null
}
# The program's own starts (env, which applies the preload, comes first).
exec_count() { grep 'execve(' "$work/execs" | grep -vc 'execve("/usr/bin/env"'; }

loader=$(ldd "$saver" | awk '/ld-linux/ {print $1; exit}')

case "$case_name" in
restarts_once_by_its_name)
  unset GLIBC_TUNABLES  # a heap setting of the caller's would make the restart needless
  execs "$saver" --snapshot "$work/a.png" --size 64x48 || fail "exit status $?"
  [[ $(exec_count) -eq 2 ]] || fail "expected the start and one restart"
  # By its real path, not /proc/self/exe: the kernel names the process after it.
  [[ $(grep -c "execve(\"$saver\"" "$work/execs") -eq 2 ]] || fail "the restart did not run the program by its path"
  complete_png "$work/a.png" || fail "no picture"
  ;;
secure_execution_starts_once)
  [[ $(id -u) -eq 0 ]] || skip "making a setgid copy needs root"
  mkdir -p "$work/bin"
  cp "$saver" "$work/bin/orinthal"
  chgrp nogroup "$work/bin/orinthal" && chmod 2755 "$work/bin/orinthal" || skip "cannot make a setgid copy"
  # glibc drops the heap setting from a setgid process; the restart must not
  # try again and again. Secure execution also drops the sanitizer build's
  # preload, without which its leak check cannot name the GL driver's blocks.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  execs "$work/bin/orinthal" --snapshot "$work/a.png" --size 64x48 || fail "exit status $?"
  [[ $(exec_count) -eq 1 ]] || fail "a setgid start ran $(exec_count) times, expected once"
  complete_png "$work/a.png" || fail "no picture"
  ;;
loader_start)
  [[ -x "$loader" ]] || skip "no dynamic loader found"
  (cd "$work" && execs "$loader" "$saver" --snapshot a.png --size 64x48) || fail "exit status $?"
  [[ $(exec_count) -eq 1 ]] || fail "a start through the loader ran $(exec_count) times, expected once"
  complete_png "$work/a.png" || fail "no picture"
  # --configure finds the settings program beside the program, not the loader;
  # without a display that program answers for itself.
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY LD_PRELOAD="$preload" "$loader" "$saver" --configure 2>"$work/stderr" || status=$?
  [[ $status -ne 0 ]] || fail "--configure without a display exited 0"
  grep -q "cannot run" "$work/stderr" && fail "--configure did not find orinthal-settings"
  grep -q "no X display" "$work/stderr" || fail "the settings program did not answer"
  ;;
snapshot_targets)
  # Each target stands at the path before and after a refused snapshot.
  mkdir -p "$work/out"
  cd "$work/out" || fail "no work folder"
  targets=(fifo link-to-stdout folder)
  mkfifo fifo
  ln -s /proc/self/fd/1 link-to-stdout
  mkdir folder
  if mknod -m 666 fulldev c 1 7 2>/dev/null; then targets+=(fulldev); fi
  for target in "${targets[@]}"; do
    before=$(stat -c '%F' "$target"; ls -A)
    status=0
    timeout 60 env LD_PRELOAD="$preload" "$saver" --snapshot "$target" --size 64x48 2>"$work/stderr" >/dev/null || status=$?
    [[ $status -eq 1 ]] || fail "$target: exit status $status, expected 1"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] && grep -q "not a regular file" "$work/stderr" ||
      fail "$target: expected a one-line error"
    [[ "$(stat -c '%F' "$target"; ls -A)" == "$before" ]] || fail "$target: the folder changed"
  done
  # "-" is standard output: the picture goes there, and a failed write shows
  # in the exit status.
  run "$saver" --snapshot - --size 64x48 2>"$work/stderr" | cat >"$work/piped.png"
  [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "--snapshot - exited with ${PIPESTATUS[0]}"
  complete_png "$work/piped.png" || fail "--snapshot - wrote no whole picture"
  status=0
  run "$saver" --snapshot - --size 64x48 >/dev/full 2>"$work/stderr" || status=$?
  [[ $status -eq 1 ]] || fail "a failed write to standard output exited with $status"
  ;;
sigterm_during_write)
  # An older picture, then a large snapshot over it, ended by SIGTERM once
  # the frame has been read back (the write is then under way or done).
  run "$saver" --snapshot "$work/picture.png" --size 64x48 2>"$work/stderr" || fail "no first picture"
  cp "$work/picture.png" "$work/older.png"
  : >"$ORINTHAL_TRACE"
  # env execs the program, so $! is the program itself (a function would
  # put a subshell in between).
  env LD_PRELOAD="$preload" "$saver" --snapshot "$work/picture.png" --size 4096x3072 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 1200); do
    grep -q '^destroy-gl-context' "$ORINTHAL_TRACE" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  pid=
  [[ $status -eq 0 || $status -eq 143 ]] || fail "exit status $status"
  if cmp -s "$work/picture.png" "$work/older.png"; then
    echo "the signal came first: the older picture stands"
  else
    complete_png "$work/picture.png" || fail "a partial picture was left at the path"
    echo "the write came first: a whole new picture stands"
  fi
  leftovers=$(ls -A "$work" | grep -v -x -e picture.png -e older.png -e trace -e stderr -e config)
  [[ -z "$leftovers" ]] || fail "left behind: $leftovers (exit status $status)"
  ;;
fifo_settings)
  mkdir -p "$XDG_CONFIG_HOME/orinthal"
  mkfifo "$XDG_CONFIG_HOME/orinthal/settings"
  # An open that waited for a writer would never return: bounded here.
  timeout 60 env LD_PRELOAD="$preload" "$saver" --snapshot "$work/a.png" --size 64x48 2>"$work/stderr"
  status=$?
  [[ $status -eq 0 ]] || fail "exit status $status"
  grep -q "settings: not a regular file" "$work/stderr" || fail "no warning about the settings file"
  complete_png "$work/a.png" || fail "no picture"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "PASS ($case_name)"
