# Checks of a screenshot's parts, sourced by the monitor tests. They expect
# $work (the test's folder, holding shot.png), $pictures (the photographs'
# folder) and a fail function.

# crop NAME WxH+X+Y: a part of the screenshot into NAME.png.
crop() { convert "$work/shot.png" -crop "$2" +repage "$work/$1.png"; }
# brightest PNG: the largest channel value anywhere, 0 to 255.
brightest() { convert "$1" -format '%[fx:int(maxima*255)]' info:; }
# rmse A B: their root mean square difference, 0 to 1.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/'; }

# photograph_check NAME W H: the monitor's picture (its middle two thirds)
# is nearer the photograph cropped to W:H than the photograph stretched.
photograph_check() {
  local name=$1 w=$2 h=$3 source="$pictures/120-m31-andromeda.jpg"
  local pw=1024 ph=768 cw ch
  # The share of the photograph a view of W:H shows.
  if ((w * ph > h * pw)); then cw=$pw; ch=$((pw * h / w)); else ch=$ph; cw=$((ph * w / h)); fi
  # The plate spans 57 of the 57.735 units of the view, centred.
  convert "$source" -gravity center -crop "${cw}x${ch}+0+0" +repage -resize "$((w * 987 / 1000))x$((h * 987 / 1000))!" \
    -gravity center -background black -extent "${w}x${h}" "$work/cropped.png"
  convert "$source" -resize "$((w * 987 / 1000))x$((h * 987 / 1000))!" \
    -gravity center -background black -extent "${w}x${h}" "$work/stretched.png"
  local middle="$((w * 2 / 3))x$((h * 2 / 3))+$((w / 6))+$((h / 6))"
  for f in "$name" cropped stretched; do convert "$work/$f.png" -crop "$middle" +repage "$work/$f-middle.png"; done
  local near far
  near=$(rmse "$work/$name-middle.png" "$work/cropped-middle.png")
  far=$(rmse "$work/$name-middle.png" "$work/stretched-middle.png")
  echo "$name: $near from the cropped photograph, $far from the stretched one"
  awk -v near="$near" -v far="$far" 'BEGIN { exit !(near < 0.2 && near * 1.3 < far) }' ||
    fail "$name does not show the photograph cropped to ${w}x${h} ($near against $far stretched)"
}
