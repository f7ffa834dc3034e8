#!/usr/bin/env bash
# The installer under Wine, as a user's msiexec runs it, in a prefix of its
# own: a silent install puts orinthal.scr into the 64-bit System32, makes it
# the user's screen saver and adds one Add or Remove Programs entry (name,
# version, publisher, size, icon); SELECTSCREENSAVER=0 installs without
# choosing it; a newer version replaces it in place, an older one is refused;
# uninstalling leaves nothing of it, and the user's settings stay throughout.
#   release_msi.sh <installer> <orinthal.scr> <source tree> <wine_session.sh>
set -uo pipefail
msi=$1 scr=$2 top=$3 session=$4
source "$top/tests/support/e2e.sh"
source "$top/tests/support/on_exit.sh"

work=$(mktemp -d /tmp/orinthal-msi.XXXXXX)
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null
  WINEPREFIX=$work/prefix wineserver -w 2>/dev/null
  rm -rf "$work"
}
on_exit cleanup

[[ "$(basename "$msi")" =~ ^orinthal-([0-9]+)\.([0-9]+)\.([0-9]+)-windows\.msi$ ]] || fail "installer name $(basename "$msi")"
version=${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.${BASH_REMATCH[3]}
newer=${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.$((BASH_REMATCH[3] + 1))
older=0.0.1
[[ "$version" != "$older" ]] || fail "the release's version is the test's older one"

step "a prefix of its own; a newer and an older installer built as the release's is"
mkdir "$work/prefix"
"$session" prefix "$work/prefix" >/dev/null || fail "could not set up a Wine prefix"
export WINEPREFIX=$work/prefix
system32=$WINEPREFIX/drive_c/windows/system32
# The newer one's module differs from the release's (bytes after its end,
# which Windows ignores), so that its arrival shows.
cp "$scr" "$work/newer.scr"
printf 'a newer build' >>"$work/newer.scr"
build_msi() {  # <module> <version> <out>
  cmake -DWXS="$top/resources/win32/orinthal.wxs" -DMODULE="$1" -DICON="$top/resources/win32/orinthal.ico" \
    -DVERSION="$2" -DOUT="$3" -P "$top/cmake/windows_msi.cmake" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "could not build the $2 installer"; }
}
build_msi "$work/newer.scr" "$newer" "$work/newer.msi"
build_msi "$scr" "$older" "$work/older.msi"

msiexec() {  # <i|x> <installer> [properties...]: prints msiexec's exit code
  local action=$1 file=$2
  shift 2
  wine msiexec "/$action" "$(winepath -w "$file")" /qn "$@" >"$work/msiexec.out" 2>&1
  local rc=$?
  wineserver -w
  echo "$rc"
}
# value <key> <name>: the value's data, or nothing when it is absent.
value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
# The Add or Remove Programs entries named Orinthal, one key a line.
entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { key = $0 } $1 == "DisplayName" && $3 == "Orinthal" { print key }'
}
desktop='HKCU\Control Panel\Desktop'

wine reg add 'HKCU\Software\Orinthal' /v Number /t REG_DWORD /d 3000 /f >/dev/null 2>&1 || fail "reg add"
settings_kept() {
  [[ "$(value 'HKCU\Software\Orinthal' Number)" == "0xbb8" ]] || fail "$1 touched the user's settings"
}

step "msiexec /i /qn: installed into System32, chosen as the screen saver, listed"
rc=$(msiexec i "$msi")
[[ "$rc" == 0 ]] || { cat "$work/msiexec.out" >&2; fail "msiexec /i ended with $rc"; }
cmp -s "$system32/orinthal.scr" "$scr" || fail "System32\\orinthal.scr is not the release's module"
[[ ! -e "$WINEPREFIX/drive_c/windows/syswow64/orinthal.scr" ]] || fail "the module went into SysWOW64"
[[ "$(value "$desktop" SCRNSAVE.EXE)" == 'C:\windows\system32\orinthal.scr' ]] ||
  fail "the screen saver is $(value "$desktop" SCRNSAVE.EXE)"
[[ "$(value "$desktop" ScreenSaveActive)" == 1 ]] || fail "the screen saver is not active"
mapfile -t listed < <(entries)
[[ ${#listed[@]} == 1 ]] || fail "${#listed[@]} entries in Add or Remove Programs"
entry=${listed[0]}
[[ "$(value "$entry" DisplayVersion)" == "$version" ]] || fail "listed version $(value "$entry" DisplayVersion)"
[[ "$(value "$entry" Publisher)" == "Orinthal developers" ]] || fail "listed publisher $(value "$entry" Publisher)"
size=$(value "$entry" Size)
bytes=$(stat -c %s "$scr")
[[ "$size" =~ ^[0-9]+$ ]] && ((size * 1024 >= bytes && (size - 1) * 1024 < bytes)) ||
  fail "listed size $size KB for a module of $bytes bytes"
product=${entry##*\\}
icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
  awk '$1 == "ProductIcon" { $1 = ""; $2 = ""; sub(/^ +/, ""); print }')
[[ -n "$icon" ]] || fail "no product icon registered"
cmp -s "$(winepath -u "$icon")" "$top/resources/win32/orinthal.ico" || fail "the listed icon $icon is not Orinthal's"
settings_kept "installing"

step "a newer version upgrades in place"
rc=$(msiexec i "$work/newer.msi")
[[ "$rc" == 0 ]] || { cat "$work/msiexec.out" >&2; fail "the upgrade ended with $rc"; }
mapfile -t listed < <(entries)
[[ ${#listed[@]} == 1 ]] || fail "${#listed[@]} entries after the upgrade"
[[ "$(value "${listed[0]}" DisplayVersion)" == "$newer" ]] || fail "listed version after the upgrade: $(value "${listed[0]}" DisplayVersion)"
[[ "${listed[0]##*\\}" != "$product" ]] || fail "the upgrade kept the old product code"
cmp -s "$system32/orinthal.scr" "$work/newer.scr" || fail "the upgrade did not replace the module"
[[ "$(value "$desktop" SCRNSAVE.EXE)" == 'C:\windows\system32\orinthal.scr' ]] || fail "the upgrade lost the choice"

step "an older version is refused"
rc=$(msiexec i "$work/older.msi")
# msiexec's 1603 (a fatal error), as a Unix exit code keeps it: 1603 mod 256.
[[ "$rc" == 67 ]] || fail "installing the older version ended with $rc"
mapfile -t listed < <(entries)
[[ ${#listed[@]} == 1 && "$(value "${listed[0]}" DisplayVersion)" == "$newer" ]] || fail "the older version changed the entry"
cmp -s "$system32/orinthal.scr" "$work/newer.scr" || fail "the older version replaced the module"

step "msiexec /x leaves nothing of it but the user's settings"
rc=$(msiexec x "$work/newer.msi")
[[ "$rc" == 0 ]] || { cat "$work/msiexec.out" >&2; fail "msiexec /x ended with $rc"; }
[[ ! -e "$system32/orinthal.scr" ]] || fail "System32\\orinthal.scr is still there"
[[ -z "$(value "$desktop" SCRNSAVE.EXE)" ]] || fail "SCRNSAVE.EXE is still $(value "$desktop" SCRNSAVE.EXE)"
[[ -z "$(value "$desktop" ScreenSaveActive)" ]] || fail "ScreenSaveActive is still there"
[[ -z "$(entries)" ]] || fail "the Add or Remove Programs entry is still there"
wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | grep -q Orinthal &&
  fail "the product is still registered"
[[ -z "$(find "$WINEPREFIX/drive_c/windows/Installer" -name 'orinthal*' 2>/dev/null)" ]] || fail "the icon is still there"
settings_kept "uninstalling"

step "SELECTSCREENSAVER=0 installs without choosing it"
rc=$(msiexec i "$msi" SELECTSCREENSAVER=0)
[[ "$rc" == 0 ]] || { cat "$work/msiexec.out" >&2; fail "msiexec /i SELECTSCREENSAVER=0 ended with $rc"; }
cmp -s "$system32/orinthal.scr" "$scr" || fail "not installed"
[[ -z "$(value "$desktop" SCRNSAVE.EXE)" ]] || fail "SELECTSCREENSAVER=0 chose it all the same"
rc=$(msiexec x "$msi")
[[ "$rc" == 0 && ! -e "$system32/orinthal.scr" && -z "$(entries)" ]] || fail "the second uninstall left it ($rc)"
settings_kept "the second install"
echo "PASS"
