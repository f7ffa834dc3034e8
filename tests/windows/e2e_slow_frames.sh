#!/usr/bin/env bash
# orinthal.scr /s with frames that take seconds (the registry's Number at
# 200000): a key, and a mouse nudge out and back within one frame, close it
# and the frame they interrupted is given up, not finished first.
#   e2e_slow_frames.sh <orinthal.scr>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
scr=$1

now_ms() { date +%s%3N; }
ticks() {
  local count
  count=$(grep -c '^tick ' "$ORINTHAL_TRACE" 2>/dev/null)
  echo "${count:-0}"
}
# wait_ticks <n> <seconds>
wait_ticks() {
  for _ in $(seq $(($2 * 100))); do
    (($(ticks) >= $1)) && return 0
    [[ -s "$work/saver.rc" ]] && fail "the saver ended after $(ticks) frames"
    sleep 0.01
  done
  return 1
}

delete_settings
# Three galaxies of 100,000 to 199,999 stars; a long cycle keeps rebuilds out.
wine reg add 'HKCU\Software\Orinthal' /v Number /t REG_DWORD /d 200000 /f >/dev/null
wine reg add 'HKCU\Software\Orinthal' /v CycleLength /t REG_DWORD /d 120 /f >/dev/null

# The saver's own account of its life goes with any failure.
e2e_before_cleanup() {
  local trace
  for trace in "$work"/trace.*; do
    [[ -s "$trace" ]] || continue
    echo "--- $trace:"
    cat "$trace"
  done
}

# start_slow_saver <name>: returns as a frame begins, with ticks_before set to
# the frames finished so far.
start_slow_saver() {
  export ORINTHAL_TRACE=$work/trace.$1
  start_bg saver wine "$scr" /s
  wait_window "Screen Saver" 60 >/dev/null || fail "no full-screen window"
  wait_ticks 1 180 || fail "no frame was drawn"
  local first
  first=$(ticks)
  wait_ticks $((first + 1)) 60 || fail "stopped ticking"
  ticks_before=$(ticks)
}

# closed_within_the_frame <told at, ms> <close reason>: it ended with 0 for
# that reason, and the frame under way was given up rather than finished
# first. The time it took is shown, not judged (a loaded machine stretches it).
closed_within_the_frame() {
  local rc
  rc=$(wait_rc saver 60) || exit 1
  echo "closed $(($(now_ms) - $1)) ms after the input"
  [[ "$rc" == 0 ]] || fail "exit code $rc"
  grep -qx "close $2" "$ORINTHAL_TRACE" || fail "not closed by the $2"
  grep -qx "tick $((ticks_before + 1)) given-up" "$ORINTHAL_TRACE" ||
    fail "the frame under way was not given up"
}

step "a key during a slow frame"
eval "$(xdotool getmouselocation --shell)"
start_slow_saver key
told=$(now_ms)
xdotool key x
closed_within_the_frame "$told" key

# Out for a fifth of a second, a hand's quick nudge: Wine's X11 driver keeps
# only the last of the pointer moves it reads at once, so moves closer
# together than the frame's looks at the queue are one move to the program.
step "a mouse nudge out and back within one frame"
eval "$(xdotool getmouselocation --shell)"
start_slow_saver nudge
told=$(now_ms)
xdotool mousemove $((X + 10)) "$Y" sleep 0.2 mousemove "$X" "$Y"
closed_within_the_frame "$told" motion
echo "PASS"
