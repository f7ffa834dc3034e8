#!/usr/bin/env bash
# A scene on every monitor, Linux: --fullscreen on one X screen that RandR
# divides into two monitors (xrandr --setmonitor), run through
# tests/support/xvfb.sh run with a screen of the case's size.
#   monitors_e2e.sh ORINTHAL PICTURE_DIR CASE
# mixed_with_gap: a square monitor and a 16:9 one, with a gap and a strip
#   below the shorter one where no monitor is: each monitor shows the first
#   photograph cropped to its own shape (closer to that than to the picture
#   stretched), and the places without a monitor stay black.
# equal_skies_differ: two 4:3 monitors side by side, no background: each
#   shows galaxies, and they are not the same galaxies.
set -uo pipefail

saver=$1
pictures=$2
case_name=$3

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
saver_pid=

cleanup() {
  if [[ -n $saver_pid ]]; then
    kill -KILL "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"
E2E_CASE=$case_name
explain_failure() { [[ -f $work/stderr ]] && cat "$work/stderr"; return 0; }

ticks() {
  local count
  count=$(grep -c '^tick ' "$ORINTHAL_TRACE" 2>/dev/null)
  echo "${count:-0}"
}

five_ticks() {
  (($(ticks) >= 5)) && return 0
  kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended early"
  return 1
}

# run_saver ARGS...: starts the saver full screen and waits for 5 ticks.
run_saver() {
  "$saver" --fullscreen --seed 11 "$@" 2>"$work/stderr" &
  saver_pid=$!
  wait_until 120 five_ticks || fail "no five ticks"
  grep -q '^monitors 2$' "$ORINTHAL_TRACE" || fail "no two monitor scenes: $(grep -v '^tick' "$ORINTHAL_TRACE")"
  xwd -root -silent | convert xwd:- "$work/shot.png" || fail "no screenshot"
  kill -TERM "$saver_pid"
  wait "$saver_pid" 2>/dev/null
  saver_pid=
}

# crop, brightest, rmse, photograph_check.
# shellcheck source=tests/shell/screen_checks.sh
source "$(dirname "$0")/screen_checks.sh"

case $case_name in
mixed_with_gap)
  # Screen 2464 x 1100: A 1024 x 1024 at (0, 0), B 1280 x 720 at (1184, 150).
  xrandr --setmonitor A 1024/271x1024/271+0+0 none || fail "xrandr --setmonitor"
  xrandr --setmonitor B 1280/338x720/190+1184+150 none || fail "xrandr --setmonitor"
  run_saver --number 1000
  crop a 1024x1024+0+0
  crop b 1280x720+1184+150
  crop gap 160x1100+1024+0
  crop below_a 1024x76+0+1024
  crop above_b 1280x150+1184+0
  crop below_b 1280x230+1184+870
  for part in gap below_a above_b below_b; do
    [[ $(brightest "$work/$part.png") -eq 0 ]] || fail "something drawn where no monitor is ($part)"
  done
  photograph_check a 1024 1024
  photograph_check b 1280 720
  ;;
equal_skies_differ)
  # Screen 2048 x 768: two 1024 x 768 monitors side by side.
  xrandr --setmonitor L 1024/271x768/203+0+0 none || fail "xrandr --setmonitor"
  xrandr --setmonitor R 1024/271x768/203+1024+0 none || fail "xrandr --setmonitor"
  run_saver --no-background
  crop left 1024x768+0+0
  crop right 1024x768+1024+0
  for side in left right; do
    [[ $(brightest "$work/$side.png") -gt 64 ]] || fail "no galaxies on the $side monitor"
  done
  difference=$(rmse "$work/left.png" "$work/right.png")
  echo "the two monitors differ by $difference"
  awk -v d="$difference" 'BEGIN { exit !(d > 0.01) }' || fail "both monitors show the same sky ($difference)"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "PASS ($case_name)"
