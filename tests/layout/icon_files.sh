#!/usr/bin/env bash
# The icon as other programs read it: every committed file is what
# resources/icon/make_icon.py draws, the Linux theme's PNGs and the Windows
# .ico hold the sizes they should with a transparent ground (read back with
# ImageMagick), and the package installs the PNGs under the name the desktop
# entry uses.
#   icon_files.sh <top of the source tree>
set -uo pipefail
top=${1:?usage: icon_files.sh <source tree>}
work=$(mktemp -d /tmp/orinthal-icon.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# alpha <png> <x> <y>: 0..255
alpha() { convert "$1" -format "%[fx:round(255*p{$2,$3}.a)]" info:; }

for size in 16 24 32 48 64 128 256; do
  png=$top/resources/icon/hicolor/$size.png
  [[ -f "$png" ]] || { fail "$png missing"; continue; }
  read -r w h type <<<"$(identify -format '%w %h %[channels]' "$png")"
  [[ "$w $h" == "$size $size" ]] || fail "$size.png is ${w}x$h"
  [[ "$type" == srgba* ]] || fail "$size.png has channels $type, not RGBA"
  last=$((size - 1))
  for corner in "0 0" "$last 0" "0 $last" "$last $last"; do
    # shellcheck disable=SC2086
    [[ "$(alpha "$png" $corner)" == 0 ]] || fail "$size.png: corner $corner is not transparent"
  done
  middle=$(alpha "$png" $((size / 2)) $((size / 2)))
  ((middle > 200)) || fail "$size.png: the middle has alpha $middle"
done

sizes=$(identify -format '%w\n' "$top/resources/win32/orinthal.ico" | sort -n | tr '\n' ' ')
[[ "$sizes" == "16 24 32 48 64 256 " ]] || fail "orinthal.ico holds sizes $sizes"
opaque=$(identify -format '%[opaque]\n' "$top/resources/win32/orinthal.ico" | sort -u | tr '\n' ' ')
[[ "${opaque,,}" == "false " ]] || fail "orinthal.ico has fully opaque images ($opaque)"

# Regenerated from the script, byte for byte.
if python3 "$top/resources/icon/make_icon.py" "$work" >/dev/null; then
  for file in resources/win32/orinthal.ico resources/icon/hicolor/{16,24,32,48,64,128,256}.png; do
    cmp -s "$work/$file" "$top/$file" || fail "$file is not what make_icon.py draws"
  done
else
  fail "make_icon.py failed"
fi

grep -qx 'Icon=orinthal' "$top/shell/orinthal-settings.desktop" || fail "the desktop entry does not name the icon"
grep -q 'icons/hicolor/${size}x${size}/apps' "$top/cmake/Packaging.cmake" || fail "the package does not install the icon"

((failures == 0)) && echo PASS
exit $((failures > 0))
