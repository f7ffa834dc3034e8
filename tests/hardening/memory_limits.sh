#!/usr/bin/env bash
# The program under an address-space limit (ulimit -v), from far too little
# to enough, headless: memory_limits.sh ORINTHAL [FIRST_MB LAST_MB STEP_MB]
#
# Every run must end cleanly: exit 0 (a picture), or exit 1 with a message
# that names the shortage. A signal from our own code (SIGABRT from an
# uncaught std::bad_alloc, SIGSEGV in our frames) fails the test. A crash
# whose innermost frame is inside the GL driver (Mesa's swrast/llvmpipe,
# LLVM) or the font libraries (fontconfig, expat, FreeType), which do not
# all survive a failed malloc, is not ours: it is listed with its stack, not
# hidden, and the test goes on. Each run is under gdb, which stays outside the limit, so that a
# crash always comes with its stack. A run still going after a minute is
# interrupted and judged by the same rule from where it stood: the GL driver
# waits for ever for a rendering thread it could not start, which is the
# driver's; a wait of ours is a failure. Exit status 77 means "skipped".
set -uo pipefail

saver=$(readlink -f "$1")
first=${2:-150}
last=${3:-750}
step=${4:-25}

command -v gdb >/dev/null || { echo "SKIP: gdb is not installed"; exit 77; }
# AddressSanitizer reserves terabytes of address space for its shadow.
if ldd "$saver" | grep -q libasan; then
  echo "SKIP: a sanitizer build cannot run under an address-space limit"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

failed=0
library_crashes=0
printf '%-8s %s\n' "limit" "outcome"
for ((mb = first; mb <= last; mb += step)); do
  log="$work/run-$mb"
  # SIGINT to gdb stops the program where it stands; "bt" then shows where.
  timeout -s INT -k 30 60 gdb -q -nx -batch -ex "set pagination off" -ex run -ex "bt 40" \
    --args /bin/sh -c "ulimit -c 0; ulimit -v $((mb * 1024)); exec '$saver' --snapshot '$work/out.png' --text" \
    >"$log" 2>&1 </dev/null
  if grep -q "exited normally" "$log"; then
    outcome="exit 0"
  elif grep -q "exited with code 01" "$log"; then
    message=$(grep -m 1 '^orinthal: ' "$log")
    outcome="exit 1: ${message:-no message}"
    if ! grep -qE '^orinthal: .*(out of memory|ulimit -v)' "$log"; then
      outcome="$outcome  <-- FAIL: the message does not name the shortage"
      failed=1
    fi
  elif signal=$(grep -m 1 -oE 'received signal SIG[A-Z]+' "$log"); then
    signal=${signal#received signal }
    [[ "$signal" == SIGINT ]] && signal="hung (stopped after a minute)"
    stack=$(grep -E '^#[0-9]+ ' "$log")
    # The innermost frame in a library ("from /...") or in a source file of
    # ours (an absolute path; glibc's own read "./nptl/...", "../sysdeps/...")
    # that is not the C or C++ runtime tells whose code crashed: a memcpy the
    # driver called, or the abort LLVM calls when it runs out of memory, are
    # the driver's.
    # Our sources may be named relative to the build folder ("../../../render/").
    frame=$(grep -E ' from /| at /| at [./]*/(render|text3d|shell|settings|util|gl|galaxy|texture|resources)/' <<<"$stack" |
      grep -vE 'libc\.so|libstdc\+\+|libgcc_s|ld-linux' | head -n 1)
    if [[ "$frame" =~ (swrast_dri\.so|libgallium|libLLVM|libfontconfig|libexpat|libfreetype|libGLU) ]]; then
      outcome="$signal inside ${BASH_REMATCH[1]} (a system library, not ours); stack:"
      library_crashes=$((library_crashes + 1))
    else
      outcome="$signal in our code  <-- FAIL; stack:"
      failed=1
    fi
    outcome="$outcome"$'\n'"$(sed 's/^/           /' <<<"$stack")"
  else
    outcome="unexpected end  <-- FAIL"$'\n'"$(tail -n 20 "$log")"
    failed=1
  fi
  printf '%-8s %s\n' "${mb} MB" "$outcome"
done
echo "crashes inside system libraries: $library_crashes"
exit $failed
