#!/usr/bin/env bash
# orinthal.scr /s with frames that take seconds (the registry's Number at
# 200000): a key, and a mouse nudge out and back within one frame, close it
# well before the frame it interrupted could have been finished.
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
    sleep 0.01
  done
  return 1
}

delete_settings
# Three galaxies of 100,000 to 199,999 stars; a long cycle keeps rebuilds out.
wine reg add 'HKCU\Software\Orinthal' /v Number /t REG_DWORD /d 200000 /f >/dev/null
wine reg add 'HKCU\Software\Orinthal' /v CycleLength /t REG_DWORD /d 120 /f >/dev/null

# start_slow_saver: sets frame_ms to one frame's time; returns as the next begins.
start_slow_saver() {
  export ORINTHAL_TRACE=$work/trace.$1
  start_bg saver wine "$scr" /s
  wait_window "Screen Saver" 60 >/dev/null || fail "no full-screen window"
  wait_ticks 1 180 || fail "no frame was drawn"
  local first begun
  first=$(ticks)
  wait_ticks $((first + 1)) 60 || fail "stopped ticking"
  begun=$(now_ms)
  wait_ticks $((first + 2)) 60 || fail "stopped ticking"
  frame_ms=$(($(now_ms) - begun))
  echo "a frame takes $frame_ms ms"
}

# closed_within_the_frame <told at, ms>
closed_within_the_frame() {
  local rc took
  rc=$(wait_rc saver 60) || exit 1
  took=$(($(now_ms) - $1))
  echo "closed $took ms after the input"
  [[ "$rc" == 0 ]] || fail "exit code $rc"
  ((took * 2 < frame_ms)) || fail "took $took ms to close, and a frame takes $frame_ms ms"
}

step "a key during a slow frame"
eval "$(xdotool getmouselocation --shell)"
start_slow_saver key
told=$(now_ms)
xdotool key x
closed_within_the_frame "$told"

# Out for a fifth of a second, a hand's quick nudge: Wine's X11 driver keeps
# only the last of the pointer moves it reads at once, so moves closer
# together than the frame's looks at the queue are one move to the program.
step "a mouse nudge out and back within one frame"
eval "$(xdotool getmouselocation --shell)"
start_slow_saver nudge
told=$(now_ms)
xdotool mousemove $((X + 10)) "$Y" sleep 0.2 mousemove "$X" "$Y"
closed_within_the_frame "$told"
echo "PASS"
