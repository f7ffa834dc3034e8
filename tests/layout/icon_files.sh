#!/usr/bin/env bash
# The icon as other programs read it: every committed file is what
# resources/icon/make_icon.py draws, the Linux theme's PNGs and the Windows
# .ico hold the sizes they should with a transparent ground (read back with
# ImageMagick), every size stands out on a white and on a black ground,
# and the package installs the PNGs under the name the desktop
# entry uses.
#   icon_files.sh <top of the source tree> [<folder to remember results in>]
set -uo pipefail
top=${1:?usage: icon_files.sh <source tree> [<cache folder>]}
cache=${2:-}
work=$(mktemp -d /tmp/orinthal-icon.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# alphas <png> <x> <y> [<x> <y> ...]: each pixel's alpha, 0..255, one line,
# read in one run of ImageMagick.
alphas() {
  local png=$1 format=""
  shift
  while (($# >= 2)); do
    format+="%[fx:round(255*p{$1,$2}.a)] "
    shift 2
  done
  convert "$png" -format "$format" info:
}

# contrast <image> <white|black>: the WCAG contrast ratio between the ground
# and the pixel of the icon, laid on it, that differs from it most. The
# relative luminance of every pixel comes from a colour matrix (one pass of
# arithmetic), not from a formula interpreted per pixel.
contrast() {
  local extreme
  if [[ $2 == white ]]; then extreme=minima; else extreme=maxima; fi
  convert "$1" -background "$2" -alpha remove -colorspace RGB \
    -color-matrix '0.2126 0.7152 0.0722  0.2126 0.7152 0.0722  0.2126 0.7152 0.0722' \
    -format "%[fx:$extreme]" info: |
    awk -v ground="$2" '{ if (ground == "white") print 1.05 / ($1 + 0.05); else print ($1 + 0.05) / 0.05 }'
}
# Three to one, the least for a graphic that has to be made out.
legible() {
  local ground ratio
  for ground in white black; do
    ratio=$(contrast "$1" $ground)
    awk -v r="$ratio" 'BEGIN { exit !(r >= 3) }' || fail "$2: contrast on $ground is $ratio:1"
  done
}

ico_index=0
for size in 16 24 32 48 64 256; do
  legible "$top/resources/win32/orinthal.ico[$ico_index]" "orinthal.ico at $size px"
  ico_index=$((ico_index + 1))
done

for size in 16 24 32 48 64 128 256; do
  png=$top/resources/icon/hicolor/$size.png
  [[ -f "$png" ]] || { fail "$png missing"; continue; }
  read -r w h type <<<"$(identify -format '%w %h %[channels]' "$png")"
  [[ "$w $h" == "$size $size" ]] || fail "$size.png is ${w}x$h"
  [[ "$type" == srgba* ]] || fail "$size.png has channels $type, not RGBA"
  last=$((size - 1))
  read -r a00 a10 a01 a11 middle <<<"$(alphas "$png" 0 0 "$last" 0 0 "$last" "$last" "$last" \
    $((size / 2)) $((size / 2)))"
  [[ "$a00 $a10 $a01 $a11" == "0 0 0 0" ]] ||
    fail "$size.png: the corners' alphas are $a00 $a10 $a01 $a11, not all transparent"
  legible "$png" "$size.png"
  ((middle > 200)) || fail "$size.png: the middle has alpha $middle"
done

sizes=$(identify -format '%w\n' "$top/resources/win32/orinthal.ico" | sort -n | tr '\n' ' ')
[[ "$sizes" == "16 24 32 48 64 256 " ]] || fail "orinthal.ico holds sizes $sizes"
opaque=$(identify -format '%[opaque]\n' "$top/resources/win32/orinthal.ico" | sort -u | tr '\n' ' ')
[[ "${opaque,,}" == "false " ]] || fail "orinthal.ico has fully opaque images ($opaque)"

# Regenerated from the script, byte for byte. Drawing every size takes the
# script some seconds of CPU; its output depends on nothing but its own text
# and Python, so a match is remembered (in the build tree, under the hash of
# the script, the interpreter and the committed files) and not drawn again
# until one of them changes.
icon_files=(resources/win32/orinthal.ico resources/icon/hicolor/{16,24,32,48,64,128,256}.png)
key=$( { python3 --version; cd "$top" && sha256sum resources/icon/make_icon.py "${icon_files[@]}"; } 2>&1 |
  sha256sum | cut -c1-32)
stamp=${cache:+$cache/icon-matches-$key}
if [[ -n "$stamp" && -f "$stamp" ]]; then
  :
elif python3 "$top/resources/icon/make_icon.py" "$work" >/dev/null; then
  matched=1
  for file in "${icon_files[@]}"; do
    cmp -s "$work/$file" "$top/$file" || { fail "$file is not what make_icon.py draws"; matched=0; }
  done
  if ((matched)) && [[ -n "$stamp" ]]; then
    mkdir -p "$cache" && touch "$stamp"
  fi
else
  fail "make_icon.py failed"
fi

grep -qx 'Icon=orinthal' "$top/shell/gtk/orinthal-settings.desktop" || fail "the desktop entry does not name the icon"
grep -q 'icons/hicolor/${size}x${size}/apps' "$top/cmake/Packaging.cmake" || fail "the package does not install the icon"

((failures == 0)) && echo PASS
exit $((failures > 0))
