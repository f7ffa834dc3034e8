#!/usr/bin/env bash
# At most one whole-screen change a second, however fast the frames come:
# the saver on Xvfb with --delay 0 and a stored CycleLength of 0 (the shortest
# cycle, 21 frames), the text off and a star budget of 2, so that each frame
# is cheap and the frames come far faster than 20 a second. change_probe
# writes every frame's time on the monotonic clock and the picture its plate
# showed; the changes are counted from that record alone.
#
# A saver that holds its changes a second apart on the same clock cannot show
# N changes within less than N - 1 seconds of frames: from the first frame to
# the last one recorded, T seconds, it shows fewer than T + 1. That bound is
# exact, whatever the machine's load; nothing races the next frame.
#   change_floor_e2e.sh ORINTHAL CHANGE_PROBE XVFB_SH SETTINGS_FILE_SH
set -uo pipefail

saver=$1
probe=$2
xvfb=$3
# write_settings FILE NUMBER TEXTON CYCLELENGTH
source "$4"
sanitizer_preload=${ORINTHAL_E2E_PRELOAD:-}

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
explain_failure() {
  [[ -f $work/stderr ]] && { echo "--- saver stderr:"; cat "$work/stderr"; }
  [[ -f $work/frames ]] && { echo "--- frames: $(wc -l <"$work/frames"), changes:"; changes_with_times; }
}

export XDG_CONFIG_HOME="$work/config"
write_settings "$XDG_CONFIG_HOME/orinthal/settings" 2 0 0
export CHANGE_PROBE_LOG="$work/frames"

# The frames' record as "FRAMES CHANGES SECONDS": frames recorded, pictures
# after the first, and the time from the first frame to the last.
summary() {
  awk '$1 == "frame" { if (n == 0) { first = $2; picture = $3 }
                       else if ($3 != picture) { changes++; picture = $3 }
                       n++; last = $2 }
       END { printf "%d %d %.3f\n", n, changes, (last - first) / 1e9 }' "$work/frames" 2>/dev/null
}
# Each change: the frame number it came with and the time since the last one.
changes_with_times() {
  awk '$1 == "frame" { n++; if (n == 1) { picture = $3; at = $2 }
                       else if ($3 != picture) { printf "  frame %d, %.3f s after the last\n", n, ($2 - at) / 1e9; picture = $3; at = $2 } }' \
    "$work/frames"
}
changes_at_least() { local counts; read -r -a counts < <(summary); ((${counts[1]:-0} >= $1)); }

start_xvfb
step "the saver at --delay 0, CycleLength 0"
env LD_PRELOAD="$sanitizer_preload $probe" "$saver" --window --size 160x120 --delay 0 --seed 5 \
  2>"$work/stderr" &
pid=$!
# Four changes: five pictures shown. The bound only stops a saver that never
# changes its picture (under the sanitizers a frame may take long).
wait_until 120 changes_at_least 4 || fail "fewer than four picture changes"
kill -TERM "$pid"
wait "$pid"
pid=
read -r frames changes seconds < <(summary)
step "$frames frames, $changes changes in $seconds s"
changes_with_times
# Fewer than T + 1 changes in T seconds of frames.
awk -v c="$changes" -v t="$seconds" 'BEGIN { exit !(c < t + 1) }' ||
  fail "$changes whole-screen changes within $seconds s of frames: more than one a second"
# Many more frames than changes: the frames were not what held the changes
# apart (21 frames a cycle would have given a change every 21 frames).
((frames > 21 * (changes + 1))) || step "note: only $frames frames; the frames alone may have paced the changes"
echo "PASS"
