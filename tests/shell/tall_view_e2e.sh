#!/usr/bin/env bash
# Portrait views keep the whole scene, Linux, headless (--snapshot):
#   tall_view_e2e.sh ORINTHAL
# Over a table of seeds and frames, with the text on and no photograph:
# - 1080x1920 (9:16): its middle 1080x810 shows what a 1080x810 (4:3) view
#   shows, at the same place; the rows above and below only add sky, so
#   galaxies and text inside 4:3 are inside the portrait view.
# - 540x960 (9:16): a galaxy or the text reaches its left or right edge only
#   where it reaches the edge of 540x405 (4:3) too.
set -uo pipefail

saver=$1
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# shot NAME SIZE SEED FRAMES
shot() {
  "$saver" --snapshot "$work/$1.png" --size "$2" --seed "$3" --frames "$4" --no-background --text \
    --message "Orinthal Starry Night" 2>"$work/stderr" || fail "snapshot $2 seed $3: $(cat "$work/stderr")"
}

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }

# edge_ink PNG: the brightest channel in the outermost 4 columns on either side.
edge_ink() {
  local w
  w=$(identify -format '%w' "$1")
  convert "$1" \( -clone 0 -crop "4x+0+0" \) \( -clone 0 -crop "4x+$((w - 4))+0" \) -delete 0 +append \
    -format '%[fx:int(maxima*255)]' info:
}

cases=("3 60" "11 150" "2026 372")
for c in "${cases[@]}"; do
  read -r seed frames <<<"$c"
  shot wide 1080x810 "$seed" "$frames"
  shot tall 1080x1920 "$seed" "$frames"
  # (1920 - 810) / 2 = 555 rows above the band that 4:3 shows.
  convert "$work/tall.png" -crop 1080x810+0+555 +repage "$work/band.png"
  difference=$(rmse "$work/band.png" "$work/wide.png")
  echo "seed $seed frame $frames: the portrait's middle differs from 4:3 by $difference"
  awk -v d="$difference" 'BEGIN { exit !(d < 0.01) }' ||
    fail "seed $seed frame $frames: the portrait view does not show what 4:3 shows ($difference)"
  [[ $(convert "$work/tall.png" -format '%[fx:int(maxima*255)]' info:) -gt 64 ]] ||
    fail "seed $seed frame $frames: nothing drawn"

  shot wide 540x405 "$seed" "$frames"
  shot tall 540x960 "$seed" "$frames"
  wide_edge=$(edge_ink "$work/wide.png")
  tall_edge=$(edge_ink "$work/tall.png")
  echo "seed $seed frame $frames: edge ink $tall_edge at 9:16, $wide_edge at 4:3"
  # Bright ink at the portrait's sides needs some at 4:3's sides.
  if ((tall_edge > 96 && wide_edge < 32)); then
    fail "seed $seed frame $frames: something reaches the side at 9:16 ($tall_edge) but not at 4:3 ($wide_edge)"
  fi
done
echo "PASS"
