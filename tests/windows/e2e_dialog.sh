#!/usr/bin/env bash
# orinthal.scr /c and with no argument: the configuration dialog shows; Return
# saves all ten values with their registry types and lengths, Escape saves
# nothing, values out of range are saved at the nearer end of their slider,
# and the edit box takes at most 69 characters. Flags that `reg add` wrote as
# 4-byte DWORDs count as on when nonzero. F1 and the window menu open the
# credits box with the whole credits text. A save the registry refuses is told
# in a message box and the dialog stays open. The dialog opens centred on its
# owner, or on the work area when it has none.
#   e2e_dialog.sh <orinthal.scr> <dialog_probe.exe>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
scr=$1
probe=$2
key='Software\\\\Orinthal'

# run_dialog <name> <keys...> [-- <saver arguments>]: opens the dialog, sends
# the keys and prints the dialog's exit code.
run_dialog() {
  local name=$1
  shift
  local keys=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do keys+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  start_bg "$name" wine "$scr" "$@"
  wait_window "Orinthal" 60 >/dev/null || { cat "$work/$name.out" >&2; fail "$name: no dialog"; }
  sleep 1
  for k in "${keys[@]}"; do
    if [[ "$k" == type:* ]]; then
      xdotool type --delay 5 "${k#type:}"
    else
      xdotool key "$k"
    fi
    sleep 0.2
  done
  wait_rc "$name" 30
}

expect_values() {  # <expected lines>
  flush_registry
  local got
  got=$(reg_section "$key")
  if [[ "$got" != "$1" ]]; then
    echo "expected:" >&2; echo "$1" >&2
    echo "got:" >&2; echo "$got" >&2
    fail "stored settings differ"
  fi
}

# The text's 70 bytes as the registry file shows them: its last zero is the
# string's terminator and is not written, the zeros before it are.
zeros() {  # <count>
  local s=""
  for _ in $(seq "$1"); do s+='\0'; done
  printf '%s' "$s"
}

step "Escape saves nothing"
delete_settings
rc=$(run_dialog cancel Escape -- /c) || exit 1
[[ "$rc" == 0 ]] || fail "Escape ended the dialog with $rc"
flush_registry
[[ -z "$(reg_section "$key")" ]] || fail "Escape wrote settings"
grep -q '^\[Software\\\\Orinthal\]' "$WINEPREFIX/user.reg" && fail "Escape created the key"

step "Return saves all ten values, defaults when nothing was stored"
rc=$(run_dialog ok Return -- /c) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
expect_values "$(sort <<EOF2
"Background"=hex(4):01
"CycleLength"=dword:0000001e
"Number"=dword:000007d0
"RotateSpeed"=dword:00000001
"RotateX"=hex(4):01
"RotateY"=hex(4):01
"RotateZ"=hex(4):01
"Text"="Starry Starry Night$(zeros 50)"
"TextOn"=hex(4):00
"TravelSpeed"=dword:0000000d
EOF2
)"

step "stored values outside the ranges are saved at the nearer end; flags as 1"
import_reg '[HKEY_CURRENT_USER\Software\Orinthal]
"Number"=dword:000001f4
"RotateSpeed"=dword:00000009
"TravelSpeed"=dword:00000002
"CycleLength"=dword:000003e8
"TextOn"=hex(4):02
"Background"=hex(4):00'
rc=$(run_dialog clamp Return -- /C) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
expect_values "$(sort <<EOF2
"Background"=hex(4):00
"CycleLength"=dword:00000078
"Number"=dword:000003e8
"RotateSpeed"=dword:00000004
"RotateX"=hex(4):01
"RotateY"=hex(4):01
"RotateZ"=hex(4):01
"Text"="Starry Starry Night$(zeros 50)"
"TextOn"=hex(4):01
"TravelSpeed"=dword:0000000a
EOF2
)"

step "no argument opens the dialog, centred; the edit box takes at most 69, saves them"
# Tab order from OK: CANCEL, the star slider, Background, 3D Text, the text.
long=$(printf 'abcdefghij%.0s' $(seq 8))  # 80 characters
start_bg typed wine "$scr"
wait_window "Orinthal" 60 >/dev/null || { cat "$work/typed.out" >&2; fail "typed: no dialog"; }
sleep 1
wine "$probe" centred || fail "the dialog with no owner is not centred on the work area"
for k in Tab Tab Tab Tab Tab; do xdotool key "$k"; sleep 0.2; done
xdotool type --delay 5 "$long"
sleep 0.5
limits=$(wine "$probe" edit-limit | tr -d '\r')
[[ "$limits" == "69 69" ]] || fail "the edit box (limit, length) is $limits after 80 typed, expected 69 69"
xdotool key Return
rc=$(wait_rc typed 30) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
flush_registry
text=$(reg_section "$key" | grep '^"Text"=')
expected="\"Text\"=\"${long:0:69}\""
[[ "$text" == "$expected" ]] || fail "stored text: $text, expected $expected"

step "flags that reg add wrote as 4-byte DWORDs: nonzero on, zero off; saved as one byte"
delete_settings
for flag in Background:0 TextOn:1 RotateX:256 RotateY:0; do
  wine reg add 'HKCU\Software\Orinthal' /v "${flag%%:*}" /t REG_DWORD /d "${flag#*:}" /f >/dev/null 2>&1 ||
    fail "reg add ${flag%%:*}"
done
rc=$(run_dialog dword Return -- /c) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
expect_values "$(sort <<EOF2
"Background"=hex(4):00
"CycleLength"=dword:0000001e
"Number"=dword:000007d0
"RotateSpeed"=dword:00000001
"RotateX"=hex(4):01
"RotateY"=hex(4):00
"RotateZ"=hex(4):01
"Text"="Starry Starry Night$(zeros 50)"
"TextOn"=hex(4):01
"TravelSpeed"=dword:0000000d
EOF2
)"

step "a save the registry refuses is told, and the dialog stays open to try again"
delete_settings
wine "$probe" protect-key || fail "could not protect the settings key"
start_bg refused wine "$scr" /c
wait_window "Orinthal" 60 >/dev/null || { cat "$work/refused.out" >&2; fail "refused: no dialog"; }
sleep 1
xdotool key Return
wait_window "Orinthal: settings not saved" 20 >/dev/null || fail "no message box told of the refused save"
[[ ! -s "$work/refused.rc" ]] || fail "the dialog ended after a refused save"
xdotool key Return
wait_no_window "Orinthal: settings not saved" 10 || fail "Return left the message box open"
has_window "Orinthal" || fail "the dialog closed with the message box"
wine "$probe" unprotect-key || fail "could not give the settings key back"
sleep 0.5
xdotool key Return
rc=$(wait_rc refused 30) || exit 1
[[ "$rc" == 1 ]] || fail "OK after the key was writable again ended the dialog with $rc"
flush_registry
reg_section "$key" | grep -q '^"Number"=dword:000007d0$' || fail "the second OK saved nothing"

step "/c with an owner opens the dialog centred on it"
delete_settings
start_bg owner wine "$probe" owner
for _ in $(seq 100); do [[ -s "$work/owner.out" ]] && break; sleep 0.2; done
owner=$(head -n 1 "$work/owner.out" | tr -d '\r')
[[ "$owner" =~ ^[0-9]+$ ]] || fail "no owner window: $owner"
start_bg owned wine "$scr" "/c:$owner"
wait_window "Orinthal" 60 >/dev/null || { cat "$work/owned.out" >&2; fail "owned: no dialog"; }
sleep 1
wine "$probe" centred || fail "the dialog is not centred on its owner"
xdotool key Escape
rc=$(wait_rc owned 30) || exit 1
[[ "$rc" == 0 ]] || fail "Escape ended the owned dialog with $rc"

step "F1 and the window menu open the credits box with the whole credits text"
delete_settings
start_bg credits wine "$scr" /c
wait_window "Orinthal" 60 >/dev/null || { cat "$work/credits.out" >&2; fail "credits: no dialog"; }
sleep 1
xdotool key F1
wait_window "Orinthal credits" 20 >/dev/null || fail "F1 opened no credits box"
wine "$probe" credits || fail "the credits box after F1"
xdotool key Return
wait_no_window "Orinthal credits" 10 || fail "Return left the credits box open"
wine "$probe" open-credits || fail "could not reach the dialog's window menu"
wait_window "Orinthal credits" 20 >/dev/null || fail "the window menu opened no credits box"
wine "$probe" credits || fail "the credits box from the window menu"
xdotool key Escape
wait_no_window "Orinthal credits" 10 || fail "Escape left the credits box open"
sleep 0.5
xdotool key Escape
rc=$(wait_rc credits 30) || exit 1
[[ "$rc" == 0 ]] || fail "the dialog ended with $rc after the credits box"
flush_registry
[[ -z "$(reg_section "$key")" ]] || fail "looking at the credits wrote settings"

delete_settings
echo "PASS"
