#!/usr/bin/env bash
# orinthal.scr /s on two monitors: Wine reports two when its X server has
# Xinerama and no RandR, so this runs on an Xephyr (two screens, Xinerama,
# RandR off) inside a large Xvfb of its own. Monitors 1024 x 1024 and
# 1280 x 720 side by side: each shows the first photograph cropped to its
# own shape; a move of 4 pixels across the seam keeps the saver, 5 close it.
#   e2e_monitors.sh <orinthal.scr> <picture dir>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
source "$here/../support/xvfb.sh"
scr=$1
pictures=$2

xephyr_pid=
e2e_before_cleanup() {
  wineserver -k 2>/dev/null
  if [[ -n $xephyr_pid ]]; then
    kill "$xephyr_pid" 2>/dev/null
    wait "$xephyr_pid" 2>/dev/null
  fi
  stop_xvfb
}

step "two Xinerama monitors"
start_xvfb -screen 0 2400x1100x24 -noreset
Xephyr +xinerama -extension RANDR -screen 1024x1024 -screen 1280x720 -noreset -displayfd 3 \
  3>"$work/xephyr.display" >"$work/xephyr.log" 2>&1 &
xephyr_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$work/xephyr.display" 2>/dev/null && break
  sleep 0.05
done
grep -q '^[0-9]' "$work/xephyr.display" || fail "Xephyr did not start: $(cat "$work/xephyr.log")"
export DISPLAY=:$(head -n 1 "$work/xephyr.display")
delete_settings

step "a scene on each monitor"
# The pointer waits two pixels left of the seam: the mouse rule measures from there.
xdotool mousemove 1022 500
start_bg saver wine "$scr" /s
saver=$(wait_window "Screen Saver" 90) || fail "no full-screen window"
wait_viewable "$saver" 60 || fail "the full-screen window was never shown"
sleep 4
screenshot "$work/shot.png" || fail "no screenshot"
convert "$work/shot.png" -crop 1024x1024+0+0 +repage "$work/a.png"
convert "$work/shot.png" -crop 1280x720+1024+0 +repage "$work/b.png"

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }
# photograph_check NAME W H: the monitor's middle two thirds are nearer the
# photograph cropped to W:H than the photograph stretched to it.
photograph_check() {
  local name=$1 w=$2 h=$3 source="$pictures/120-m31-andromeda.jpg" cw ch
  if ((w * 768 > h * 1024)); then cw=1024; ch=$((1024 * h / w)); else ch=768; cw=$((768 * w / h)); fi
  convert "$source" -gravity center -crop "${cw}x${ch}+0+0" +repage -resize "$((w * 987 / 1000))x$((h * 987 / 1000))!" \
    -gravity center -background black -extent "${w}x${h}" "$work/cropped.png"
  convert "$source" -resize "$((w * 987 / 1000))x$((h * 987 / 1000))!" \
    -gravity center -background black -extent "${w}x${h}" "$work/stretched.png"
  local middle="$((w * 2 / 3))x$((h * 2 / 3))+$((w / 6))+$((h / 6))" f near far
  for f in "$name" cropped stretched; do convert "$work/$f.png" -crop "$middle" +repage "$work/$f-middle.png"; done
  near=$(rmse "$work/$name-middle.png" "$work/cropped-middle.png")
  far=$(rmse "$work/$name-middle.png" "$work/stretched-middle.png")
  echo "$name: $near from the cropped photograph, $far from the stretched one"
  awk -v near="$near" -v far="$far" 'BEGIN { exit !(near < 0.2 && near * 1.15 < far) }' ||
    fail "$name does not show the photograph cropped to ${w}x${h}"
}
photograph_check a 1024 1024
photograph_check b 1280 720

step "the mouse rule across the seam"
eval "$(xdotool getmouselocation --shell)"
echo "pointer at $X,$Y"
xdotool mousemove $((X + 2)) $((Y + 2))   # from 1022 onto the other monitor
sleep 1.5
[[ ! -s "$work/saver.rc" ]] || fail "a move of 4 pixels across the seam closed the saver"
xdotool mousemove $((X + 3)) $((Y + 2))
rc=$(wait_rc saver 30) || fail "a move of 5 pixels did not close the saver"
[[ "$rc" == 0 ]] || fail "exit code $rc after the mouse move"
echo PASS
