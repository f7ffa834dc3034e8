#!/usr/bin/env bash
# The message outside Windows-1252 on machines of other code pages. In a
# Russian (code page 1251) and a Japanese (932) prefix: the message typed into
# the dialog is stored as typed (read back as UTF-16), and the full-screen
# saver draws its own letters: something, and neither question marks nor its
# UTF-8 bytes read as Windows-1252. In the Western prefix (1252) Cyrillic
# typed into the box is stored as Cyrillic.
#
# The keyboard is the X server's: each character the messages need gets a
# spare key code of its own for the test (given back at the end), and xdotool
# types it as a user's keyboard would. Faces with the letters are installed
# in each prefix's Fonts folder, as a machine of that language has them:
# Wine's stand-in for "Comic Sans MS" has neither Cyrillic nor Japanese, so
# the drawing must fall back to another face.
#   e2e_locales.sh <orinthal.scr> <locale_probe.exe>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
scr=$1
probe=$2
session_prefix=$WINEPREFIX

russian="Привет, звёзды"
japanese="星月夜 ミルキーウェイ"
faces=(/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
       /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)

prefixes=()
mapped_keys=()
e2e_before_cleanup() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
    rm -rf "$prefix"
  done
  unmap_keys
}

unmap_keys() {
  local code
  for code in "${mapped_keys[@]}"; do
    xmodmap -e "keycode $code =" 2>/dev/null
  done
  mapped_keys=()
}

for name in ru_RU ja_JP; do
  locale -a 2>/dev/null | grep -qx "$name.utf8" || fail "the locale $name.UTF-8 is missing (scripts/setup makes it)"
done
for face in "${faces[@]}"; do
  [[ -f "$face" ]] || fail "$face is missing (scripts/setup installs it)"
done

# The hex digits of a text's UTF-16LE bytes, as locale_probe shows them.
utf16_hex() {
  printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n'
}

# keysym <character>: its Unicode keysym name ("U" and the code point).
keysym() {
  printf 'U%s' "$(printf '%s' "$1" | iconv -f UTF-8 -t UTF-32BE | od -An -tx1 | tr -d ' \n' | sed 's/^0*//' |
    tr a-f A-F)"
}

# map_keys <text>: each character of the text beyond ASCII on a spare key
# code, two to a key (the second with Shift). Wine finds a key for only so
# many codes it does not know, so each round maps only its own message.
map_keys() {
  local spare=() wanted=() c
  mapfile -t spare < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
  while IFS= read -r c; do
    [[ -n "$c" && "$c" != [[:ascii:]] ]] && wanted+=("$c")
  done < <(printf '%s' "$1" | LC_ALL=C.UTF-8 grep -o . | LC_ALL=C.UTF-8 sort -u)
  while ((${#wanted[@]} > 0)); do
    ((${#spare[@]} > 0)) || fail "no spare key code left for ${wanted[*]}"
    local code=${spare[0]} symbols
    spare=("${spare[@]:1}")
    symbols=$(keysym "${wanted[0]}")
    ((${#wanted[@]} > 1)) && symbols+=" $(keysym "${wanted[1]}")"
    xmodmap -e "keycode $code = $symbols" || fail "could not map $symbols"
    mapped_keys+=("$code")
    wanted=("${wanted[@]:2}")
  done
}

# new_prefix <locale>: a prefix of that locale with the faces installed, in
# $prefix (and in the list the clean-up removes).
new_prefix() {
  prefix=$(mktemp -d /tmp/orinthal-wine.XXXXXX)
  prefixes+=("$prefix")
  LANG=$1 "$here/wine_session.sh" prefix "$prefix" || fail "no prefix for $1"
  cp "${faces[@]}" "$prefix/drive_c/windows/Fonts/"
}

# type_message <name> <message>: types the message into the dialog's edit box
# (eight tabs from OK) and presses Return.
type_message() {
  local name=$1 message=$2 shown=""
  start_bg "$name" wine "$scr" /c
  wait_window "Orinthal" 60 >/dev/null || { cat "$work/$name.out" >&2; fail "$name: no dialog"; }
  sleep 1
  for _ in $(seq 8); do
    xdotool key Tab
    sleep 0.2
  done
  xdotool type --delay 30 "$message"
  for _ in $(seq 20); do
    shown=$(wine "$probe" edit-text | tr -d '\r')
    [[ "$shown" == "$(utf16_hex "$message")" ]] && break
    sleep 0.5
  done
  [[ "$shown" == "$(utf16_hex "$message")" ]] ||
    fail "$name: the box holds $shown, not $(utf16_hex "$message") (the message typed)"
  xdotool key Return
  local rc
  rc=$(wait_rc "$name" 30) || exit 1
  [[ "$rc" == 1 ]] || fail "$name: Return ended the dialog with $rc"
}

expect_stored() {  # <name> <message> <code page>
  local got type bytes hex tail
  got=$(wine "$probe" stored-text | tr -d '\r')
  # REG_SZ, the text and nothing but zeros after it, at most 70 UTF-16 units.
  read -r type bytes hex tail <<<"$got"
  [[ "$type $hex $tail" == "1 $(utf16_hex "$2") zeros" ]] && ((bytes <= 140)) ||
    fail "$1: stored \"$got\", expected \"1 (at most 140) $(utf16_hex "$2") zeros\""
  # The earlier versions' read, RegQueryValueExA into 70 bytes, succeeds and
  # gives the text in the system's code page.
  local narrow expected
  expected=$(printf '%s' "$2" | iconv -f UTF-8 -t "CP$3" | od -An -tx1 | tr -d ' \n')
  narrow=$(wine "$probe" narrow-text | tr -d '\r')
  read -r result bytes hex <<<"$narrow"
  [[ "$result" == 0 && "$hex" == "$expected" ]] && ((bytes <= 70)) ||
    fail "$1: the narrow 70-byte read gave \"$narrow\", expected \"0 (at most 70) $expected\""
}

# expect_stored_wide_only <name> <message>: a message the system's code page
# cannot hold: stored as typed, and the narrow read still succeeds.
expect_stored_wide_only() {
  local got type bytes hex tail narrow
  got=$(wine "$probe" stored-text | tr -d '\r')
  read -r type bytes hex tail <<<"$got"
  [[ "$type $hex $tail" == "1 $(utf16_hex "$2") zeros" ]] && ((bytes <= 140)) ||
    fail "$1: stored \"$got\", expected \"1 (at most 140) $(utf16_hex "$2") zeros\""
  narrow=$(wine "$probe" narrow-text | tr -d '\r')
  [[ "${narrow%% *}" == 0 ]] || fail "$1: the narrow 70-byte read failed: $narrow"
}

# saver_picture <name> [<second name>]: runs /s and takes a screenshot (and
# one more a second later), then moves the mouse to close it.
saver_picture() {
  local name=$1 second=${2:-}
  start_bg "$name" wine "$scr" /s
  local saver
  saver=$(wait_window "Screen Saver" 60) || { cat "$work/$name.out" >&2; fail "$name: no full-screen window"; }
  wait_viewable "$saver" 60 || fail "$name: the full-screen window was never shown"
  sleep 2
  screenshot "$work/$name.png"
  if [[ -n "$second" ]]; then
    sleep 1
    screenshot "$work/$second.png"
  fi
  for _ in $(seq 10); do
    xdotool mousemove_relative -- 20 20
    [[ -s "$work/$name.rc" ]] && break
    sleep 1
  done
  local rc
  rc=$(wait_rc "$name" 30) || exit 1
  [[ "$rc" == 0 ]] || fail "$name: the saver ended with $rc"
}

# The text's pixels: whatever is not near black in any channel. The text's
# colour cycles through hues, some of them dark in grey (a pure blue is a
# ninth of white), so a grey threshold would count a shaded face in one shot
# and not a second later.
lit_mask() {  # <picture> <mask>
  convert "$1" -alpha off -separate -evaluate-sequence max -threshold 5% "$2"
}
lit_pixels() {  # <mask>
  convert "$1" -format '%[fx:round(mean*w*h)]' info:
}
differing_pixels() {  # <mask> <mask>
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# check_locale <locale> <code page> <message>: the whole round in a prefix of
# that locale.
check_locale() {
  local locale=$1 code_page=$2 message=$3 tag=${1%%_*}
  step "$locale: a prefix of code page $code_page"
  local prefix
  new_prefix "$locale.UTF-8"
  export WINEPREFIX=$prefix LANG=$locale.UTF-8
  local got
  got=$(wine "$probe" code-page | tr -d '\r')
  [[ "$got" == "$code_page" ]] || fail "$locale: code page $got"

  step "$locale: the message typed into the dialog is stored as typed"
  map_keys "$message"
  type_message "$tag-dialog" "$message"
  unmap_keys
  expect_stored "$locale" "$message" "$code_page"

  step "$locale: the saver draws the message's own letters"
  # Still, facing the viewer, on black, with a single star per galaxy.
  import_reg '[HKEY_CURRENT_USER\Software\Orinthal]
"Background"=dword:00000000
"TextOn"=dword:00000001
"RotateX"=dword:00000000
"RotateY"=dword:00000000
"RotateZ"=dword:00000000
"Number"=dword:00000001
"TravelSpeed"=dword:00000000'
  saver_picture "$tag-message" "$tag-again"
  # On a busy machine a shot can catch the window before its frames settle
  # (still being shown full screen): a pair that differs is taken again.
  local attempt unsteady
  for attempt in 2 3; do
    lit_mask "$work/$tag-message.png" "$work/$tag-message-lit.png"
    lit_mask "$work/$tag-again.png" "$work/$tag-again-lit.png"
    unsteady=$(differing_pixels "$work/$tag-message-lit.png" "$work/$tag-again-lit.png")
    ((unsteady * 10 > $(lit_pixels "$work/$tag-message-lit.png"))) || break
    echo "    $locale: $unsteady pixels differed a second later; the shots again ($attempt)"
    saver_picture "$tag-message" "$tag-again"
  done
  local marks mojibake
  marks=$(printf '%s' "$message" | LC_ALL=C.UTF-8 sed 's/./?/g')
  mojibake=$(printf '%s' "$message" | iconv -f CP1252 -t UTF-8) || fail "no mojibake of $message"
  wine "$probe" store-text "$(utf16_hex "$marks")" >/dev/null || fail "could not store $marks"
  saver_picture "$tag-marks"
  wine "$probe" store-text "$(utf16_hex "$mojibake")" >/dev/null || fail "could not store $mojibake"
  saver_picture "$tag-mojibake"

  local shot
  for shot in message again marks mojibake; do
    lit_mask "$work/$tag-$shot.png" "$work/$tag-$shot-lit.png"
  done
  local lit steady marks_off mojibake_off
  lit=$(lit_pixels "$work/$tag-message-lit.png")
  steady=$(differing_pixels "$work/$tag-message-lit.png" "$work/$tag-again-lit.png")
  marks_off=$(differing_pixels "$work/$tag-message-lit.png" "$work/$tag-marks-lit.png")
  mojibake_off=$(differing_pixels "$work/$tag-message-lit.png" "$work/$tag-mojibake-lit.png")
  echo "    $locale: $lit pixels lit; differing: $steady a second later, $marks_off from" \
    "\"$marks\", $mojibake_off from \"$mojibake\""
  ((lit >= 400)) || fail "$locale: the message drew (next to) nothing"
  ((steady * 10 <= lit)) || fail "$locale: the still message changed between two frames"
  ((marks_off * 10 >= lit * 3)) || fail "$locale: the message looks like \"$marks\""
  ((mojibake_off * 10 >= lit * 3)) || fail "$locale: the message looks like \"$mojibake\""

  wineserver -k
  wineserver -w
}

check_locale ru_RU 1251 "$russian"
check_locale ja_JP 932 "$japanese"

step "Western prefix: Cyrillic typed into the box is stored as Cyrillic"
export WINEPREFIX=$session_prefix LANG=C.UTF-8
got=$(wine "$probe" code-page | tr -d '\r')
[[ "$got" == 1252 ]] || fail "the session's prefix has code page $got"
delete_settings
map_keys "$russian"
type_message western-dialog "$russian"
unmap_keys
expect_stored_wide_only "Western" "$russian"
delete_settings

echo "PASS"
