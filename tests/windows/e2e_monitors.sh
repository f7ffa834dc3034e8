#!/usr/bin/env bash
# orinthal.scr /s on two monitors: Wine reports two when its X server has
# Xinerama and no RandR, so this runs on an Xephyr (two screens, Xinerama,
# RandR off) inside a large Xvfb of its own. Wine makes the first Xinerama
# screen its primary and moves the virtual screen so that the primary's top
# left corner is (0, 0); a screen placed left of it (Xephyr's -origin) lies
# at negative coordinates. Each monitor shows the first photograph cropped to
# its own shape, and a move of 4 pixels from one monitor onto the other keeps
# the saver while 5 close it.
#   e2e_monitors.sh <orinthal.scr> <monitor_probe.exe> <picture dir> <arrangement>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
source "$here/../support/xvfb.sh"
scr=$1
probe=$2
pictures=$3
arrangement=$4

# Each arrangement: the Xephyr screens; the monitors as Windows lists them
# (EnumDisplayMonitors, one "X Y W H" a line); the two monitors in the X
# screenshot (primary first); where the pointer waits, two pixels from the
# seam on the primary, and the direction (1 right, -1 left) that crosses it.
case $arrangement in
mixed)  # a square primary and a 16:9 monitor right of it
  screens=(-screen 1024x1024 -screen 1280x720)
  expected=$'0 0 1024 1024 primary\n1024 0 1280 720'
  monitors=(1024x1024+0+0 1280x720+1024+0)
  pointer=(1022 500)
  direction=1
  ;;
secondary_left)  # a 4:3 monitor left of the primary, 128 pixels lower
  screens=(-origin "1024,0" -screen 1280x1024 -origin "0,128" -screen 1024x768)
  expected=$'0 0 1280 1024 primary\n-1024 128 1024 768'
  monitors=(1280x1024+1024+0 1024x768+0+128)
  pointer=(1025 500)
  direction=-1
  ;;
equal)  # two 1280 x 1024 side by side
  screens=(-screen 1280x1024 -screen 1280x1024)
  expected=$'0 0 1280 1024 primary\n1280 0 1280 1024'
  monitors=(1280x1024+0+0 1280x1024+1280+0)
  pointer=(1278 500)
  direction=1
  ;;
*)
  fail "unknown arrangement $arrangement"
  ;;
esac

# A prefix of its own, copied from the session's: Wine keeps the monitors it
# saw in the prefix's registry, and the tests after this one run on a single
# screen.
cp -a "$WINEPREFIX" "$work/prefix" || fail "cannot copy the Wine prefix"
export WINEPREFIX=$work/prefix

xephyr_pid=
e2e_before_cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  if [[ -n $xephyr_pid ]]; then
    kill "$xephyr_pid" 2>/dev/null
    wait "$xephyr_pid" 2>/dev/null
  fi
  stop_xvfb
}

step "two Xinerama monitors: $arrangement"
start_xvfb -screen 0 2400x1100x24 -noreset
Xephyr +xinerama -extension RANDR "${screens[@]}" -noreset -displayfd 3 \
  3>"$work/xephyr.display" >"$work/xephyr.log" 2>&1 &
xephyr_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$work/xephyr.display" 2>/dev/null && break
  sleep 0.05
done
grep -q '^[0-9]' "$work/xephyr.display" || fail "Xephyr did not start: $(cat "$work/xephyr.log")"
export DISPLAY=:$(head -n 1 "$work/xephyr.display")
delete_settings

step "the monitors Windows sees"
listed=$(wine "$probe" 2>/dev/null | tr -d '\r')
echo "$listed"
[[ "$listed" == "$expected" ]] || fail "Wine lists the monitors as
$listed
and not as
$expected"

step "a scene on each monitor"
# The mouse rule measures from where the pointer waits.
xdotool mousemove "${pointer[0]}" "${pointer[1]}"
start_bg saver wine "$scr" /s
saver=$(wait_window "Screen Saver" 90) || fail "no full-screen window"
wait_viewable "$saver" 60 || fail "the full-screen window was never shown"
sleep 4
screenshot "$work/shot.png" || fail "no screenshot"
convert "$work/shot.png" -crop "${monitors[0]}" +repage "$work/a.png"
convert "$work/shot.png" -crop "${monitors[1]}" +repage "$work/b.png"

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }
# unlike A B: how many pixels differ by more than 5 %. The galaxies, drawn
# over the photograph, count the same against any picture; so this tells a
# crop from a stretch that differ by little (5:4 against 4:3) where the
# difference's size, which the galaxies swamp, does not.
unlike() { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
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
  near=$(unlike "$work/$name-middle.png" "$work/cropped-middle.png")
  far=$(unlike "$work/$name-middle.png" "$work/stretched-middle.png")
  echo "$name: $near pixels unlike the cropped photograph, $far unlike the stretched one, of $((w * 2 / 3 * (h * 2 / 3)))"
  # At 4:3 cropped and stretched are one picture: only the nearness counts.
  awk -v near="$near" -v far="$far" -v all=$((w * 2 / 3 * (h * 2 / 3))) -v same=$((w * 3 == h * 4)) \
    'BEGIN { exit !(near < all / 2 && (same || near * 1.3 < far)) }' ||
    fail "$name does not show the photograph cropped to ${w}x${h}"
}
# whole_height NAME H: rows near the monitor's top and bottom edges show the
# photograph, so the scene sits on the monitor and not shifted off it.
whole_height() {
  local name=$1 h=$2 row
  for row in $((h * 3 / 100)) $((h * 97 / 100)); do
    at_least "$(convert "$work/$name.png" -crop "x1+0+$row" +repage -colorspace Gray -format '%[fx:mean]' info:)" 0.02 ||
      fail "row $row of monitor $name is dark: its scene does not reach that edge"
  done
}
for name in a b; do
  geometry=${monitors[$([[ $name == a ]] && echo 0 || echo 1)]}
  size=${geometry%%+*}
  photograph_check "$name" "${size%x*}" "${size#*x}"
  whole_height "$name" "${size#*x}"
done
if [[ ${monitors[0]%%+*} == "${monitors[1]%%+*}" ]]; then
  # One shape, one photograph: what differs between the two is the galaxies.
  difference=$(rmse "$work/a.png" "$work/b.png")
  echo "the two monitors differ by $difference"
  at_least "$difference" 0.01 || fail "both monitors show the same galaxies ($difference)"
fi

step "the mouse rule across the seam"
eval "$(xdotool getmouselocation --shell)"
echo "pointer at $X,$Y"
xdotool mousemove $((X + 2 * direction)) $((Y + 2))   # onto the other monitor
sleep 1.5
[[ ! -s "$work/saver.rc" ]] || fail "a move of 4 pixels across the seam closed the saver"
xdotool mousemove $((X + 3 * direction)) $((Y + 2))
rc=$(wait_rc saver 30) || fail "a move of 5 pixels did not close the saver"
[[ "$rc" == 0 ]] || fail "exit code $rc after the mouse move"
echo PASS
