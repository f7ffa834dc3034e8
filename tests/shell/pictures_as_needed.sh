#!/usr/bin/env bash
# Pictures uploaded as needed against all at set-up (ORINTHAL_ALL_PICTURES_AT_START):
# every frame the same, byte for byte, through every picture change; one
# background texture held at a time, none without the plate; and a saver
# ended at any moment, with its second thread preparing, ends at once and
# cleanly.
#   pictures_as_needed.sh ORINTHAL GL_CALL_RECORDER XVFB_SH SETTINGS_FILE_SH
set -uo pipefail

saver=$1
recorder=$2
xvfb=$3
# write_settings FILE NUMBER TEXTON CYCLELENGTH
source "$4"
# Libraries the saver runs with under a sanitizer (see CMakeLists.txt) come
# first; the recorder only where the calls are compared.
sanitizer_preload=${ORINTHAL_E2E_PRELOAD:-}
preload="$sanitizer_preload $recorder"

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
# shellcheck source=../support/xvfb.sh
source "$xvfb"

work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [[ -n ${XVFB_PID:-} ]] && stop_xvfb
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

# The calls of each frame, from its glClear to its glFinish, with every
# texture name replaced by the pixels last uploaded under it: names are
# given out in another order when textures come and go.
frame_calls() {
  awk '
    /^glBindTexture/ { match($0, /[0-9]+\)$/); bound = substr($0, RSTART, RLENGTH - 1) }
    /^glTexImage2D/ { pixels[bound] = $NF }
    /^glDeleteTextures/ { match($0, /[0-9]+\)$/); delete pixels[substr($0, RSTART, RLENGTH - 1)] }
    /^glClear\(/ { inside = 1 }
    inside {
      line = $0
      if (line ~ /^glBindTexture/) { line = "glBindTexture(" (bound in pixels ? pixels[bound] : "none " bound) ")" }
      print line
    }
    /^glFinish/ { inside = 0 }
  ' "$1"
}

# The most background textures alive at once (the star sprite's is the first).
most_backgrounds() {
  awk '/^glGenTextures/ { if (++alive > most) most = alive } /^glDeleteTextures/ { --alive }
       END { print most - 1 }' "$1"
}

# shoot NAME ALL FRAMES ARGS...: a snapshot with every GL call recorded.
shoot() {
  local name=$1 all=$2 frames=$3
  shift 3
  env -u DISPLAY ORINTHAL_ALL_PICTURES_AT_START="$all" GL_CALL_LOG="$work/$name.log" LD_PRELOAD="$preload" \
    "$saver" --snapshot "$work/$name.png" --size 160x120 --frames "$frames" --seed 11 "$@" \
    2>"$work/$name.stderr" || fail "$name snapshot failed: $(cat "$work/$name.stderr")"
}

# compare NAME FRAMES ARGS...: both ways, the same frames.
compare() {
  local name=$1 frames=$2
  shift 2
  shoot "$name.all" 1 "$frames" "$@"
  shoot "$name.needed" 0 "$frames" "$@"
  step "$name: both recorded, comparing"
  frame_calls "$work/$name.all.log" >"$work/$name.all.frames"
  frame_calls "$work/$name.needed.log" >"$work/$name.needed.frames"
  [[ $(grep -c '^glClear(' "$work/$name.needed.frames") -eq $frames ]] || fail "$name: expected $frames frames"
  if ! cmp -s "$work/$name.all.frames" "$work/$name.needed.frames"; then
    diff "$work/$name.all.frames" "$work/$name.needed.frames" | head -10 >&2
    fail "$name: the frames' GL calls differ"
  fi
  cmp -s "$work/$name.all.png" "$work/$name.needed.png" || fail "$name: the last frames differ"
  local most allowed=1
  [[ " $* " == *" --no-background "* ]] && allowed=0
  most=$(most_backgrounds "$work/$name.needed.log")
  ((most <= allowed)) || fail "$name: $most backgrounds held at once"
  ! grep -q 'OFF-MAIN-THREAD' "$work/$name.needed.log" || fail "$name: GL called off the first thread"
}

# The shortest cycle, one second (CycleLength 0, which only a settings file
# can hold, counts as 1): every 21st frame shows the next picture.
export XDG_CONFIG_HOME="$work/config"
write_settings "$XDG_CONFIG_HOME/orinthal/settings" 300 0 0
for text in --text --no-text; do
  for background in --background --no-background; do
    step "a stored cycle of 0 (the shortest, one second), $text $background"
    compare "cycle0$text$background" 70 $text $background
  done
done
# The shortest cycle the dialog offers, 201 frames, through the twelfth cycle.
write_settings "$XDG_CONFIG_HOME/orinthal/settings" 10 0 10
step "cycles of 201 frames, through the twelfth picture"
compare cycle10 2420

# Ended in the middle: a window whose second thread prepares a picture on
# every tick, ended by SIGTERM or a key at moments spread over its start.
# One X server serves every start. The bound on the end only stops a
# program that would never end; how soon it ends is not judged by the clock.
step "ends at moments spread over the start"
write_settings "$XDG_CONFIG_HOME/orinthal/settings" 300 0 0
start_xvfb -noreset
ends=0
running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }
# Until it execs, a job started with & is a copy of this shell, and a signal
# that reaches that copy can be lost there: the moments are counted from
# when the process is the saver.
saver_path=$(readlink -f "$saver")
is_saver() { [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$saver_path" ]] || ended; }
saver_window() { window=$(xdotool search --name "^Orinthal\$" 2>/dev/null | head -1) && [[ -n $window ]]; }
for delay in 0 0.05 0.15 0.3 0.6; do
  for how in TERM key; do
    env LD_PRELOAD="$sanitizer_preload" "$saver" --window --size 200x150 2>"$work/end.stderr" &
    pid=$!
    wait_until 60 is_saver || fail "the saver did not start"
    sleep "$delay"
    if [[ $how == TERM ]]; then
      kill -TERM "$pid"
    else
      window=
      # The saver may close on the press, before the release is sent.
      wait_until 60 saver_window && xdotool key --window "$window" space 2>/dev/null
    fi
    wait_until 120 ended || fail "did not end after $how at $delay s: $(cat "$work/end.stderr")"
    wait "$pid"
    status=$?
    pid=
    # xdotool sends the release to a window that may be gone by then: let
    # the server go of the key, or the next saver starts with it held down.
    [[ $how == key ]] && { xdotool keyup space 2>/dev/null || true; }
    if [[ $how == TERM ]]; then
      # Ended by the signal, as xscreensaver expects.
      [[ $status -eq 143 ]] || fail "$how at $delay s: status $status: $(cat "$work/end.stderr")"
    else
      [[ $status -eq 0 ]] || fail "$how at $delay s: status $status: $(cat "$work/end.stderr")"
    fi
    ends=$((ends + 1))
  done
done
echo "ok: frames alike through every picture change; $ends ends clean"
