#!/usr/bin/env bash
# End-to-end cases for the saver program on a live X server (run it through
# tests/support/xvfb.sh run): saver_e2e.sh ORINTHAL X11_TEST_WINDOW CASE
#
# The program writes its lifecycle steps to ORINTHAL_TRACE; the cases drive
# it with xdotool and signals and then check the steps and their order. All
# waits poll with a bound; nothing relies on a fixed sleep being long enough.
set -uo pipefail

saver=$1
helper=$2
case_name=$3

# Libraries the saver (and only the saver) runs with; see CMakeLists.txt.
preload=${ORINTHAL_E2E_PRELOAD:-}
# env execs the program, so a background start's $! is the saver itself.
saver() { env LD_PRELOAD="$preload" "$saver" "$@"; }

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
saver_pid=
helper_pid=

cleanup() {
  for pid in $saver_pid $helper_pid; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
E2E_CASE=$case_name
explain_failure() {
  if [[ -f "$ORINTHAL_TRACE" ]]; then
    echo "--- trace (ticks left out):"
    grep -v '^tick ' "$ORINTHAL_TRACE"
    echo "--- ticks: $(ticks)"
  fi
  [[ -f "$work/stderr" ]] && { echo "--- saver stderr:"; cat "$work/stderr"; }
}

ticks() {
  local count
  count=$(grep -c '^tick ' "$ORINTHAL_TRACE" 2>/dev/null)
  echo "${count:-0}"
}
ticks_at_least() { (($(ticks) >= $1)); }
running() { kill -0 "$saver_pid" 2>/dev/null; }
not_running() { ! running; }

start_saver() {
  env LD_PRELOAD="$preload" "$saver" "$@" 2>"$work/stderr" &
  saver_pid=$!
  # Start-up includes loading twelve pictures, slow under the sanitizers.
  wait_until 90 ticks_at_least 3 || fail "no frames ticked after start"
}

# Runs until the program has ticked n more frames: by then it has handled
# every event that reached it before.
more_ticks() {
  local target=$(($(ticks) + ${1:-3}))
  wait_until 30 ticks_at_least "$target" || fail "stopped ticking"
}

finish() {  # [SIGNAL]: the program ends by that signal, else with status 0
  wait_until 30 not_running || fail "did not exit"
  wait "$saver_pid"
  status=$?
  saver_pid=
  if [[ -n ${1:-} ]]; then
    # The shell reports death by signal N as 128 + N.
    [[ $status -eq $((128 + $1)) ]] || fail "exit status $status, expected death by signal $1"
  else
    [[ $status -eq 0 ]] || fail "exit status $status, expected 0"
  fi
}

# read_first_frame PID COMMAND...: the saver PID has traced its first frame;
# it is stopped (SIGSTOP) while COMMAND reads the screen, then killed
# (SIGKILL, so that it draws nothing more once it runs again). A stopped
# saver cannot present another frame, however slowly the machine runs; see
# first_frame_was_read for the one it may have presented before the stop.
read_first_frame() {
  local pid=$1 status
  shift
  kill -STOP "$pid"
  "$@"
  status=$?
  kill -KILL "$pid"
  return $status
}

# first_frame_was_read TRACE: once the saver is gone, no second frame is in
# its trace; one that is may have reached the screen before the stop, and the
# shot is taken again. (A stop between a swap and its trace line would need
# the whole --delay of 4 s to pass between the first frame's line and the
# stop, which follows it by one poll.)
first_frame_was_read() { ! grep -q '^tick 2$' "$1"; }

# The trace with each run of ticks folded into one "ticks" line, checking
# that ticks are numbered 1, 2, 3, ... without gaps.
lifecycle() {
  awk '
    /^tick / { if ($2 != ++n) print "tick " $2 " out of order"; if (!inticks) print "ticks"; inticks = 1; next }
    { inticks = 0; print }
  ' "$ORINTHAL_TRACE"
}

expect_lifecycle() {  # SIZE CLOSE-REASON [SIGNAL]
  local expected ending="exit 0"
  [[ -n ${3:-} ]] && ending="exit signal $3"
  expected=$(printf '%s\n' "backend x11" "create $1" load-settings create-gl-context init-scene start-tick ticks \
    "close $2" stop-tick shutdown-scene destroy-gl-context "$ending")
  [[ "$(lifecycle)" == "$expected" ]] || fail "lifecycle differs; expected:
$expected
got:
$(lifecycle)"
}

start_helper_window() {  # SIZE: sets helper_window
  "$helper" create "$1" >"$work/helper" &
  helper_pid=$!
  wait_until 10 grep -q '^0x' "$work/helper" || fail "helper window did not appear"
  helper_window=$(head -n 1 "$work/helper")
}

expect_painted() {  # WINDOW: more than half its pixels differ from its white background
  local painted total
  read -r painted _ total _ < <("$helper" probe "$1") || fail "cannot read window $1"
  ((painted * 2 > total)) || fail "window $1 left unpainted: $painted of $total pixels drawn"
}

now_ms() { date +%s%3N; }

# slow_frames: a saved star budget that makes each frame take seconds (three
# galaxies of 100,000 to 199,999 stars), text off and a long cycle so no
# rebuild falls in between.
slow_frames() {
  mkdir -p "$XDG_CONFIG_HOME/orinthal"
  printf '[%s]\nType=REG_DWORD\nLength=4\nData=%s\n\n' Number 200000 CycleLength 120 \
    >"$XDG_CONFIG_HOME/orinthal/settings"
}

# start_slow_saver: starts it on slow frames; returns as a frame begins, with
# ticks_before set to the frames finished so far.
start_slow_saver() {
  slow_frames
  env LD_PRELOAD="$preload" "$saver" --window 2>"$work/stderr" &
  saver_pid=$!
  wait_until 180 ticks_at_least 1 || fail "no frames ticked after start"
  local first
  first=$(ticks)
  wait_until 60 ticks_at_least $((first + 1)) || fail "stopped ticking"
  ticks_before=$(ticks)
}

# closes_within_the_frame TOLD_MS: the frame under way when the program was
# told to close was given up, not finished first. The trace says so; the
# time it took is shown, not judged (a loaded machine stretches it).
closes_within_the_frame() {
  echo "closed $(($(now_ms) - $1)) ms after it was told"
  grep -qx "tick $((ticks_before + 1)) given-up" "$ORINTHAL_TRACE" ||
    fail "the frame under way was not given up: $(grep '^tick ' "$ORINTHAL_TRACE" | tail -n 2 | tr '\n' ' ')"
}

case "$case_name" in
opens_ticks_and_ends_on_sigterm)
  start_saver
  xdotool search --name '^Orinthal$' >/dev/null || fail "no window titled Orinthal"
  more_ticks 5
  kill -TERM "$saver_pid"
  finish 15
  expect_lifecycle 1024x768 signal 15
  ;;
small_move_stays_large_move_closes)
  xdotool mousemove 200 200
  start_saver
  xdotool mousemove 202 202  # 2 + 2 = 4 pixels: keeps running
  more_ticks 3
  running || fail "closed on a move of 4 pixels"
  xdotool mousemove 203 202  # 3 + 2 = 5 pixels: closes
  finish
  expect_lifecycle 1024x768 motion
  ;;
key_closes)
  start_saver
  xdotool key x
  finish
  expect_lifecycle 1024x768 key
  ;;
button_closes)
  xdotool mousemove 300 300
  start_saver
  xdotool click 1
  finish
  expect_lifecycle 1024x768 button
  ;;
wheel_and_side_buttons_close)
  # X reports the wheel (up, down, left, right) as buttons 4 to 7 and the
  # side buttons as 8 and 9; each ends the saver like any other button, in a
  # window and under the full screen's pointer grab.
  for run in "4 --window 1024x768" "5 --fullscreen 1280x1024" "6 --window 1024x768" \
    "7 --fullscreen 1280x1024" "8 --window 1024x768" "9 --fullscreen 1280x1024"; do
    read -r button mode size <<<"$run"
    case_name="wheel_and_side_buttons_close, button $button $mode"
    rm -f "$ORINTHAL_TRACE"
    xdotool mousemove 300 300
    start_saver "$mode"
    xdotool click "$button"
    finish
    expect_lifecycle "$size" button
  done
  ;;
window_manager_close)
  start_saver
  window=$(xdotool search --name '^Orinthal$') || fail "no window titled Orinthal"
  "$helper" delete "$window"
  finish
  expect_lifecycle 1024x768 window-manager
  ;;
other_closing_signals)
  # SIGUSR1, SIGUSR2 and SIGALRM end a process by default: they close the
  # saver as SIGTERM does, the whole lifecycle traced, and it then dies by
  # that signal. SIGPIPE, which a write to a pipe no one reads would send,
  # is ignored: the saver goes on.
  for name in USR1 USR2 ALRM; do
    number=$(kill -l "$name")
    : >"$ORINTHAL_TRACE"
    start_saver
    kill -PIPE "$saver_pid"
    more_ticks 3
    kill "-$name" "$saver_pid"
    finish "$number"
    expect_lifecycle 1024x768 signal "$number"
  done
  ;;
repeated_signals)
  start_saver
  kill -TERM "$saver_pid"; kill -INT "$saver_pid" 2>/dev/null; kill -TERM "$saver_pid" 2>/dev/null
  # Signals pending together are delivered lowest number first, so the one
  # the program ends by may be SIGINT; either way it is the one it handled
  # first, and the trace names the same one.
  wait_until 30 not_running || fail "did not exit"
  wait "$saver_pid"
  status=$?
  saver_pid=
  case $status in
    $((128 + 15))) first=15 ;;
    $((128 + 2))) first=2 ;;
    *) fail "exit status $status, expected death by SIGTERM or SIGINT" ;;
  esac
  expect_lifecycle 1024x768 signal "$first"
  ;;
fullscreen)
  xdotool mousemove 640 512
  start_saver --fullscreen
  xdotool key Escape
  finish
  expect_lifecycle 1280x1024 key
  ;;
window_id_draws_into_foreign_window)
  start_helper_window 320x240
  start_saver --window-id "$helper_window"
  more_ticks 3
  expect_painted "$helper_window"
  # Input is not ours to act on in another program's window.
  xdotool mousemove 710 610 mousemove 900 800 key x click 1
  more_ticks 3
  running || fail "closed on input in --window-id mode"
  kill -TERM "$saver_pid"
  finish 15
  expect_lifecycle 320x240 signal 15
  ;;
window_id_ends_with_its_window)
  start_helper_window 160x120
  start_saver -window-id "$helper_window"
  kill -TERM "$helper_pid"
  wait "$helper_pid" 2>/dev/null
  helper_pid=
  finish
  expect_lifecycle 160x120 destroyed
  ;;
root_ignores_input)
  start_saver --root
  xdotool mousemove 10 10 mousemove 1000 900 key x click 1
  more_ticks 3
  running || fail "closed on input in --root mode"
  kill -INT "$saver_pid"
  finish 2
  expect_lifecycle 1280x1024 signal 2
  ;;
xscreensaver_window)
  start_helper_window 200x150
  XSCREENSAVER_WINDOW=$helper_window start_saver -root
  more_ticks 3
  expect_painted "$helper_window"
  kill -TERM "$saver_pid"
  finish 15
  expect_lifecycle 200x150 signal 15
  ;;
found_by_its_name)
  # The start runs the program once more (huge pages for its heap); it must
  # keep its name for pgrep -x, ps -C and killall.
  start_saver
  [[ "$(cat "/proc/$saver_pid/comm")" == orinthal ]] || fail "the process is named $(cat "/proc/$saver_pid/comm")"
  pgrep -x orinthal | grep -qx "$saver_pid" || fail "pgrep -x orinthal does not find the saver"
  kill -TERM "$saver_pid"
  finish 15
  expect_lifecycle 1024x768 signal 15
  ;;
sighup_ignored_on_entry_stays_ignored)
  # As nohup starts it: SIGHUP ignored on entry is not taken over.
  (trap '' HUP; exec env LD_PRELOAD="$preload" "$saver") 2>"$work/stderr" &
  saver_pid=$!
  wait_until 90 ticks_at_least 3 || fail "no frames ticked after start"
  kill -HUP "$saver_pid"
  more_ticks 3
  running || fail "ended on a SIGHUP that was ignored on entry"
  kill -TERM "$saver_pid"
  finish 15
  expect_lifecycle 1024x768 signal 15
  # Started plainly, SIGHUP still closes it cleanly, and it then ends by it.
  : >"$ORINTHAL_TRACE"
  start_saver
  kill -HUP "$saver_pid"
  finish 1
  expect_lifecycle 1024x768 signal 1
  ;;
bad_window_id)
  saver --window-id 0x1ffffff0 2>"$work/stderr"
  [[ $? -eq 2 ]] || fail "a missing window should exit with 2"
  grep -q 'there is no window 0x1ffffff0' "$work/stderr" || fail "no clear message for a missing window"
  XSCREENSAVER_WINDOW=nonsense saver --root 2>"$work/stderr"
  [[ $? -eq 2 ]] || fail "a malformed XSCREENSAVER_WINDOW should exit with 2"
  # Quoted in the message, its control bytes reach the terminal escaped.
  XSCREENSAVER_WINDOW=$'\e]0;x\a\e[2J' saver --root 2>"$work/stderr"
  [[ $? -eq 2 ]] || fail "a malformed XSCREENSAVER_WINDOW should exit with 2"
  LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/stderr" && fail "a control byte reached the terminal"
  grep -qF 'XSCREENSAVER_WINDOW="\x1b]0;x\x07\x1b[2J" is not a window id' "$work/stderr" ||
    fail "XSCREENSAVER_WINDOW is not shown escaped: $(cat -v "$work/stderr")"
  saver --window-id 0xnope 2>"$work/stderr"
  [[ $? -eq 2 ]] || fail "a malformed window id should exit with 2"
  [[ $(head -n 1 "$work/stderr") == 'orinthal: --window-id: "0xnope" is not a window id (hex 0x... or decimal)' ]] ||
    fail "unexpected first line: $(head -n 1 "$work/stderr")"
  grep -q '^usage: orinthal' "$work/stderr" || fail "no usage after the error"
  [[ ! -s "$ORINTHAL_TRACE" ]] || fail "a refused start must not begin the lifecycle"
  ;;
window_id_follows_resize)
  start_helper_window 480x320
  start_saver --root --window-id "$helper_window"
  # Fully on the screen, so that every pixel can be read back.
  xdotool windowmove "$helper_window" 0 0 windowsize "$helper_window" 900 600
  wait_until 30 grep -q '^resize 900x600$' "$ORINTHAL_TRACE" || fail "the new size was not taken"
  more_ticks 3
  # The far corner, outside the first 480x320, shows the picture too (a
  # frame's clear alone would blacken it, whatever the viewport).
  read -r painted _ total lit < <("$helper" probe "$helper_window" 790 490 90 90) || fail "cannot read the corner"
  ((lit * 20 > total)) || fail "far corner shows no picture: $lit of $total pixels lit"
  expect_painted "$helper_window"
  kill -TERM "$saver_pid"
  finish 15
  # Nothing but the size changes: no second set-up.
  expected=$(printf '%s\n' "backend x11" "create 480x320" load-settings create-gl-context init-scene start-tick ticks \
    "resize 900x600" ticks "close signal" stop-tick shutdown-scene destroy-gl-context "exit signal 15")
  [[ "$(lifecycle)" == "$expected" ]] || fail "lifecycle: $(lifecycle)"
  ;;
delay_paces_ticks)
  start_helper_window 160x120
  # Few stars: cheap frames, so that the delay and not the drawing paces them.
  start_saver --window-id "$helper_window" -delay 100000 --number 1000
  first=$(ticks)
  sleep 3
  counted=$(($(ticks) - first))
  # 10 a second at most (the default 50 ms would give about 60); a loaded
  # machine, or one under the sanitizers, may draw fewer.
  ((counted >= 6 && counted <= 34)) || fail "$counted ticks in 3 s with --delay 100000"
  kill -TERM "$saver_pid"
  finish 15
  ;;
fps_overlay_only_in_its_corner)
  # The same frames with and without the overlay (five, so that a state left
  # changed by the overlay would show in the later ones).
  snap() { env -u DISPLAY LD_PRELOAD="$preload" "$saver" --snapshot "$1" --size 640x480 --frames 5 --seed 11 \
    "${@:2}" 2>"$work/stderr" || fail "snapshot $1 failed"; }
  snap "$work/plain.png"
  snap "$work/fps.png" --fps
  differing=$(compare -metric AE "$work/plain.png" "$work/fps.png" null: 2>&1)
  ((differing > 100)) || fail "no overlay drawn ($differing pixels differ)"
  # The box around every differing pixel lies in the lower left corner.
  read -r width height left top < <(convert "$work/plain.png" "$work/fps.png" -compose difference -composite \
    -trim -format '%w %h %X %Y\n' info:)
  ((left >= 0 && left + width <= 120 && top >= 480 - 30 && top + height <= 480)) ||
    fail "pixels outside the overlay's corner differ: ${width}x${height} at +$left+$top"
  ;;
fps_box_follows_xft_dpi)
  # The screen's Xft.dpi, as xrdb sets it, sizes the --fps box: at 96 dots per
  # inch the box a view at least 600 pixels high gets, at 192 twice that; on
  # two monitors it sits in the primary's lower left corner. Each shot is the
  # first frame of one sky (the next comes 4 s later), so the overlay is all
  # that differs from the same frame without it. The plate's black rim at the
  # view's edges may hide up to 12 pixels of the box's left and bottom edges.
  shot() {  # FILE ARGUMENTS...: frame 1 of --seed 11, full screen
    local attempt
    for attempt in 1 2 3; do
      : >"$ORINTHAL_TRACE"
      env LD_PRELOAD="$preload" "$saver" --fullscreen --seed 11 --delay 4000000 "${@:2}" </dev/null 2>"$work/stderr" &
      saver_pid=$!
      wait_until 90 grep -q '^tick 1$' "$ORINTHAL_TRACE" || fail "no first frame"
      read_first_frame "$saver_pid" xwd -root -silent -out "$work/shot.xwd" || fail "no screenshot"
      finish 9
      first_frame_was_read "$ORINTHAL_TRACE" && break
      step "frame 2 came before the saver was stopped (attempt $attempt); again"
    done
    first_frame_was_read "$ORINTHAL_TRACE" || fail "the first frame was never on the screen alone"
    convert "xwd:$work/shot.xwd" "$1" || fail "cannot convert the screenshot"
  }
  # DPI, the monitors of the 1280 x 1024 screen, the box on the screen.
  while read -r dpi monitors box; do
    if [[ $monitors == two ]]; then
      # The primary is the right one, and shorter than the screen.
      xrandr --setmonitor L 640/169x1024/271+0+0 none || fail "xrandr --setmonitor"
      xrandr --setmonitor '*R' 640/169x800/212+640+0 none || fail "xrandr --setmonitor"
    fi
    [[ -f $work/plain-$monitors.png ]] || shot "$work/plain-$monitors.png"
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge || fail "xrdb -merge"
    [[ $(xrdb -query | grep '^Xft.dpi:' | tr -d ' \t') == "Xft.dpi:$dpi" ]] || fail "xrdb did not set Xft.dpi $dpi"
    shot "$work/fps.png" --fps
    if [[ $monitors == two ]]; then
      grep -q '^monitors 2$' "$ORINTHAL_TRACE" || fail "the window was not divided by the two monitors"
    fi
    read -r width height left top < <(convert "$work/plain-$monitors.png" "$work/fps.png" \
      -compose difference -composite -trim -format '%w %h %X %Y\n' info:)
    IFS='x+' read -r bw bh bx by <<<"$box"
    echo "Xft.dpi $dpi, $monitors: ${width}x${height} differ at $left,$top; the box should be $box"
    ((left + width == bx + bw && top == by && left >= bx && left <= bx + 12 &&
      top + height <= by + bh && top + height >= by + bh - 12)) ||
      fail "at Xft.dpi $dpi on $monitors the --fps box is not $box"
  done <<'ROWS'
96 whole 216x52+0+972
192 whole 432x104+0+920
192 two 432x104+640+696
ROWS
  ;;
two_roots_differ)
  # One --root process per screen, as xscreensaver starts them, both in the
  # same second. Each is stopped at its first frame while its screen is read.
  roots() {  # ARGUMENTS...: draws frame 1 on both screens and reads them
    local pids=() screen attempt read_alone
    for attempt in 1 2 3; do
      pids=()
      for screen in 0 1; do
        : >"$work/trace$screen"
        env DISPLAY="$DISPLAY.$screen" ORINTHAL_TRACE="$work/trace$screen" LD_PRELOAD="$preload" \
          "$saver" --root --delay 4000000 "$@" 2>>"$work/stderr" &
        pids+=($!)
      done
      for screen in 0 1; do
        wait_until 90 grep -q '^tick 1$' "$work/trace$screen" || fail "screen $screen drew no frame"
        read_first_frame "${pids[$screen]}" \
          xwd -root -silent -display "$DISPLAY.$screen" -out "$work/screen$screen.xwd" ||
          fail "cannot read screen $screen"
      done
      wait "${pids[@]}"
      read_alone=1
      for screen in 0 1; do
        first_frame_was_read "$work/trace$screen" || read_alone=0
      done
      ((read_alone)) && break
      step "a frame 2 came before its saver was stopped (attempt $attempt); again"
    done
    ((read_alone)) || fail "the first frames were never on the screens alone"
    for screen in 0 1; do
      convert "xwd:$work/screen$screen.xwd" "$work/screen$screen.png" || fail "cannot convert screen $screen"
    done
    different=$(compare -metric AE "$work/screen0.png" "$work/screen1.png" null: 2>&1)
  }
  roots --seed 5
  ((different == 0)) || fail "the same --seed drew different skies ($different pixels)"
  roots
  ((different > 10000)) || fail "two processes drew the same sky ($different pixels differ)"
  ;;
snapshot)
  # Headless: no X server needed.
  env -u DISPLAY LD_PRELOAD="$preload" "$saver" --snapshot "$work/shot.png" --size 320x200 --frames 4 --seed 7 2>"$work/stderr" ||
    fail "snapshot failed"
  [[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "not a PNG"
  # IHDR: width and height, big-endian, at bytes 16 to 23.
  [[ "$(od -An -j16 -N8 -tx1 "$work/shot.png" | tr -d ' \n')" == 00000140000000c8 ]] || fail "not 320x200"
  expected=$(printf '%s\n' "create 320x200" load-settings create-gl-context init-scene ticks \
    shutdown-scene destroy-gl-context "exit 0")
  [[ "$(lifecycle)" == "$expected" ]] || fail "snapshot lifecycle: $(lifecycle)"
  [[ $(ticks) -eq 4 ]] || fail "expected 4 frames"
  env -u DISPLAY LD_PRELOAD="$preload" "$saver" --snapshot /nonexistent-folder/shot.png --size 8x8 2>"$work/stderr"
  [[ $? -eq 1 ]] || fail "an unwritable snapshot should exit with 1"
  grep -q '^orinthal: the folder /nonexistent-folder does not exist' "$work/stderr" || fail "no clear message for the missing folder"
  ;;
own_window_held_to_the_screen)
  # Another program resizes our window far beyond the screen: it is set
  # back, so the GL's buffers never reach gigabytes.
  start_saver
  window=$(xdotool search --name '^Orinthal$') || fail "no window titled Orinthal"
  screen=$(xdotool getdisplaygeometry | tr ' ' x)
  xdotool windowsize "$window" 16000 16000
  more_ticks 3
  grep -qx "hold 16000x16000 to $screen" "$ORINTHAL_TRACE" || fail "the size was not held to $screen"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ "${WIDTH}x$HEIGHT" == "$screen" ]] || fail "the window is ${WIDTH}x$HEIGHT"
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$saver_pid/status")
  echo "peak resident set $peak_kb kB"
  ((peak_kb < 1024 * 1024)) || fail "peak resident set $peak_kb kB"
  kill -TERM "$saver_pid"
  finish 15
  ;;
sigterm_during_a_slow_frame)
  start_slow_saver
  told=$(now_ms)
  kill -TERM "$saver_pid"
  finish 15
  closes_within_the_frame "$told"
  grep -qx 'close signal' "$ORINTHAL_TRACE" || fail "not closed by the signal"
  ;;
nudge_during_a_slow_frame)
  # Out by 10 pixels and back within one frame: the motion closes it, not
  # where the pointer stands when the frame ends.
  xdotool mousemove 200 200
  start_slow_saver
  told=$(now_ms)
  xdotool mousemove 210 200 mousemove 200 200
  finish
  closes_within_the_frame "$told"
  grep -qx 'close motion' "$ORINTHAL_TRACE" || fail "not closed by the motion"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok: $case_name"
