#!/usr/bin/env bash
# --fullscreen over monitors of different shapes, Linux: under a window
# manager that is asked to span them (marco, from Debian), and with no
# window manager while the screen and its monitors change under the saver.
#   window_manager_e2e.sh ORINTHAL PICTURE_DIR XVFB_SH ONE_MONITOR_MANAGER CASE
# marco_xinerama_heads: Xephyr with two Xinerama heads, 1280x720 and a
#   portrait 720x1080, inside an Xvfb: the window spans both, and each head
#   shows the photograph cropped to its own shape.
# marco_randr_monitors: the same two monitors as RandR 1.5 monitors of one
#   Xvfb screen (xrandr --setmonitor).
# manager_without_span: a window manager that gives a full-screen window one
#   monitor and does not say it could span more: the saver takes its window
#   from it at once and covers both monitors itself.
# manager_ignoring_span: one that says it can span monitors but does not:
#   the saver takes its window after waiting for it. Taken, the window
#   still closes on a key.
# monitors_set_at_run_time: no window manager, one monitor at the start;
#   two are set while the saver runs, and each gets its scene; one is
#   deleted, and one scene covers the window again.
# screen_resized: no window manager; the screen (a resizable Xephyr) grows
#   and shrinks while the saver runs, and the window follows it.
# Every picture is read with the saver stopped (SIGSTOP), after frames
# the trace shows were drawn since the change.
set -uo pipefail

saver=$1
pictures=$2
xvfb_sh=$3
one_monitor_manager=$4
case_name=$5

# shellcheck source=tests/support/xvfb.sh
source "$xvfb_sh"

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
saver_pid=
wm_pid=
xephyr_pid=

cleanup() {
  for pid in "$saver_pid" "$wm_pid" "$xephyr_pid"; do
    if [[ -n $pid ]]; then
      kill -CONT "$pid" 2>/dev/null
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
  stop_xvfb
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

fail() {
  echo "FAIL ($case_name): $*" >&2
  [[ -f $ORINTHAL_TRACE ]] && grep -v '^tick' "$ORINTHAL_TRACE" >&2
  [[ -f $work/stderr ]] && cat "$work/stderr" >&2
  exit 1
}

# crop, brightest, rmse, photograph_check.
# shellcheck source=tests/shell/screen_checks.sh
source "$(dirname "$0")/screen_checks.sh"

ticks() {
  local count
  count=$(grep -c '^tick ' "$ORINTHAL_TRACE" 2>/dev/null)
  echo "${count:-0}"
}

# wait_for WHAT COMMAND...: up to 150 s (a loaded machine) for COMMAND to succeed.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 3000); do
    "$@" && return 0
    if [[ -n $saver_pid ]] && ! kill -0 "$saver_pid" 2>/dev/null; then fail "the saver ended while waiting for $what"; fi
    sleep 0.05
  done
  fail "no $what within 150 s"
}

traced() { grep -q -- "$1" "$ORINTHAL_TRACE" 2>/dev/null; }
ticks_past() { (($(ticks) >= $1)); }
# frames_after: three more frames drawn from now on.
frames_after() { wait_for "frames" ticks_past $(($(ticks) + 3)); }

# start_xephyr ARGS...: a nested server on the Xvfb; DISPLAY then names it
# and HOST_DISPLAY the Xvfb.
start_xephyr() {
  export HOST_DISPLAY=$DISPLAY
  Xephyr -displayfd 3 -nolisten tcp -noreset "$@" 3>"$work/xephyr.display" 2>"$work/xephyr.log" &
  xephyr_pid=$!
  wait_for "Xephyr" grep -q '^[0-9][0-9]*$' "$work/xephyr.display"
  export DISPLAY=":$(head -n 1 "$work/xephyr.display")"
}

# start_marco: the window manager, waited for until it names itself and
# says it can span monitors.
start_marco() {
  marco --no-composite --replace >"$work/marco.log" 2>&1 &
  wm_pid=$!
  wait_for "marco" sh -c 'xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_FULLSCREEN_MONITORS'
}

# start_one_monitor_manager [--claims-spanning]
start_one_monitor_manager() {
  "$one_monitor_manager" "$@" >"$work/manager.out" 2>&1 &
  wm_pid=$!
  wait_for "the window manager" grep -q '^ready$' "$work/manager.out"
}

# randr_two_shapes: the two monitors as RandR monitors of one 2000x1080 screen.
randr_two_shapes() {
  start_xvfb -noreset -screen 0 2000x1080x24
  xrandr --setmonitor A 1280/338x720/190+0+0 none || fail "xrandr --setmonitor"
  xrandr --setmonitor B 720/190x1080/286+1280+0 none || fail "xrandr --setmonitor"
}

run_saver() {
  "$saver" --fullscreen --seed 11 --number 1000 "$@" 2>"$work/stderr" &
  saver_pid=$!
  wait_for "first frames" ticks_past 3
}

# shoot: the screen into shot.png, read while the saver is stopped.
shoot() {
  kill -STOP "$saver_pid"
  xwd -root -silent | convert xwd:- "$work/shot.png" || fail "no screenshot"
  kill -CONT "$saver_pid"
}

stop_saver() {
  kill -TERM "$saver_pid"
  wait "$saver_pid" 2>/dev/null
  saver_pid=
}

# two_shapes: a 1280x720 monitor and a portrait 720x1080 right of it, each
# with the photograph cropped to its own shape.
check_two_shapes() {
  crop wide 1280x720+0+0
  crop tall 720x1080+1280+0
  photograph_check wide 1280 720
  photograph_check tall 720 1080
}

case $case_name in
marco_xinerama_heads)
  start_xvfb -noreset -screen 0 2100x1200x24
  start_xephyr +xinerama -screen 1280x720 -screen 720x1080
  start_marco
  run_saver
  wait_for "the span" traced '^fullscreen spanned 2000x1080+0+0$'
  wait_for "two scenes" traced '^monitors 2$'
  frames_after
  shoot
  check_two_shapes
  ;;
marco_randr_monitors)
  randr_two_shapes
  start_marco
  run_saver
  wait_for "the span" traced '^fullscreen spanned 2000x1080+0+0$'
  wait_for "two scenes" traced '^monitors 2$'
  frames_after
  shoot
  check_two_shapes
  ;;
manager_without_span | manager_ignoring_span)
  randr_two_shapes
  if [[ $case_name == manager_ignoring_span ]]; then
    start_one_monitor_manager --claims-spanning
    run_saver
    wait_for "the request" traced '^fullscreen-monitors 0 1 0 1$'
    wait_for "the take-over" traced '^fullscreen take-over not spanned$'
  else
    start_one_monitor_manager
    run_saver
    wait_for "the take-over" traced '^fullscreen take-over unsupported$'
  fi
  wait_for "the window taken" traced '^fullscreen taken$'
  wait_for "the whole screen" traced '^resize 2000x1080$'
  wait_for "two scenes" traced '^monitors 2$'
  frames_after
  shoot
  check_two_shapes
  # Taken from the window manager, it still holds the keyboard: a key closes it.
  xdotool key space || fail "xdotool key"
  wait "$saver_pid" 2>/dev/null
  saver_pid=
  traced '^close key$' || fail "a key did not close the saver"
  echo "PASS ($case_name)"
  exit 0
  ;;
monitors_set_at_run_time)
  start_xvfb -noreset -screen 0 2000x1080x24
  run_saver
  traced '^monitors' && fail "more than one scene on one monitor"
  xrandr --setmonitor A 1280/338x720/190+0+0 none || fail "xrandr --setmonitor"
  xrandr --setmonitor B 720/190x1080/286+1280+0 none || fail "xrandr --setmonitor"
  wait_for "two scenes" traced '^monitors 2$'
  frames_after
  shoot
  check_two_shapes
  xrandr --delmonitor B || fail "xrandr --delmonitor"
  wait_for "one scene" traced '^monitors 1$'
  frames_after
  shoot
  crop whole 2000x1080+0+0
  photograph_check whole 2000 1080
  ;;
screen_resized)
  start_xvfb -noreset -screen 0 2100x1200x24
  start_xephyr -resizeable -screen 1280x720
  run_saver
  host_window=$(DISPLAY=$HOST_DISPLAY xdotool search --class Xephyr | head -n 1)
  [[ -n $host_window ]] || fail "no Xephyr window on the host"
  for size in 1600x900 720x1080; do
    DISPLAY=$HOST_DISPLAY xdotool windowsize "$host_window" "${size%x*}" "${size#*x}" || fail "xdotool windowsize"
    wait_for "the window at $size" traced "^resize $size\$"
    frames_after
    shoot
    [[ $(identify -format '%wx%h' "$work/shot.png") == "$size" ]] || fail "the screen is not $size"
    crop whole "$size+0+0"
    photograph_check whole "${size%x*}" "${size#*x}"
  done
  ;;
*)
  fail "unknown case"
  ;;
esac
stop_saver
echo "PASS ($case_name)"
