#!/usr/bin/env bash
# orinthal.scr /c and with no argument: the configuration dialog shows; Return
# saves all ten values with their registry types and lengths, Escape saves
# nothing, values out of range are saved at the nearer end of their slider,
# and the edit box takes at most 69 characters, counting a character beyond
# the basic plane once and never cutting one in half: open and OK keep a
# stored text byte for byte. Tab walks the controls top to bottom, each with
# its name. Flags that `reg add` wrote as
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

# dialog_ready <X window id>: keys sent now reach the dialog: no box is
# over it, it is its thread's active window with the focus on a control, and
# the X server sends keys to its window: the window has the keyboard focus,
# or no window has (the focus is the root window or follows the pointer) and
# the pointer is over it. Wine answers the first a moment before the X
# server does the second.
dialog_ready() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null)
  if [[ "$focus" != "$1" ]]; then
    [[ -z "$focus" ]] || xwininfo -id "$focus" 2>/dev/null | grep -q '(the root window)' || return 1
    [[ "$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')" == "$1" ]] || return 1
  fi
  wine "$probe" active >/dev/null 2>&1
}
# until_ready <X window id>: waits for dialog_ready, a bounded number of
# times (each look starts a Wine program).
until_ready() {
  local _
  for _ in $(seq 240); do
    dialog_ready "$1" && return 0
    sleep 0.25
  done
  return 1
}
# wait_dialog <name>: waits for the dialog to show and take keys.
wait_dialog() {
  local id
  id=$(wait_window "Orinthal" 60) || { cat "$work/$1.out" >&2; fail "$1: no dialog"; }
  until_ready "$id" || fail "$1: the dialog never took the keyboard"
  dialog_id=$id
}

# run_dialog <name> <keys...> [-- <saver arguments>]: opens the dialog, sends
# the keys and prints the dialog's exit code.
run_dialog() {
  local name=$1
  shift
  local keys=()
  while [[ $# -gt 0 && "$1" != "--" ]]; do keys+=("$1"); shift; done
  [[ $# -gt 0 ]] && shift
  start_bg "$name" wine "$scr" "$@"
  wait_dialog "$name"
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

step "Tab walks the controls top to bottom, each named as a screen reader names it"
# Focus starts on OK; each slider is named by its caption just before it in
# window order, the text box by its group's frame; after Z Rotation, OK again.
expected_names=("OK" "CANCEL" "Background" "Cycle" "Rotation Speed" "Travel Speed" "Star Numbers" "3D Text"
  "Flying 3DText " "X Rotation" "Y Rotation" "Z Rotation" "OK")
start_bg walk wine "$scr" /c
wait_dialog walk
names=()
focused() {  # the focused control's name once it is no longer $1
  local name
  name=$(wine "$probe" focus | tr -d '\r')
  [[ "$name" != "$1" && "$name" != FAIL* ]] && printf '%s\n' "$name"
}
name=$(focused "") || fail "no focused control"
names+=("$name")
for _ in $(seq $((${#expected_names[@]} - 1))); do
  xdotool key Tab
  name=$(wait_until 30 focused "$name") || fail "Tab did not move the focus from ${names[-1]} (so far: ${names[*]})"
  names+=("$(tail -n 1 <<<"$name")")
  name=${names[-1]}
done
[[ "$(printf '%s|' "${names[@]}")" == "$(printf '%s|' "${expected_names[@]}")" ]] ||
  fail "Tab visits $(printf '[%s] ' "${names[@]}"), expected $(printf '[%s] ' "${expected_names[@]}")"
xdotool key Escape
rc=$(wait_rc walk 30) || exit 1
[[ "$rc" == 0 ]] || fail "Escape ended the dialog with $rc"

step "no argument opens the dialog, centred; the edit box takes at most 69, saves them"
long=$(printf 'abcdefghij%.0s' $(seq 8))  # 80 characters
start_bg typed wine "$scr"
wait_dialog typed
wine "$probe" centred || fail "the dialog with no owner is not centred on the work area"
# From OK to the text box: CANCEL, Background, Cycle, Rotation, Travel, Star
# Numbers, 3D Text, the text.
for _ in $(seq 8); do xdotool key Tab; sleep 0.2; done
xdotool type --delay 5 "$long"
sleep 0.5
limits=$(wine "$probe" edit-limit | tr -d '\r')
[[ "$limits" == "138 69" ]] || fail "the edit box (limit, characters) is $limits after 80 typed, expected 138 69"
xdotool key Return
rc=$(wait_rc typed 30) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
flush_registry
text=$(reg_section "$key" | grep '^"Text"=')
expected="\"Text\"=\"${long:0:69}\""
[[ "$text" == "$expected" ]] || fail "stored text: $text, expected $expected"

step "40 characters beyond the basic plane: open and OK keep them byte for byte; 69 fit"
delete_settings
smiles=$(printf '\xF0\x9F\x98\x80%.0s' $(seq 40))
wine reg add 'HKCU\Software\Orinthal' /v Text /t REG_SZ /d "$smiles" /f >/dev/null 2>&1 || fail "reg add Text"
flush_registry
stored=$(reg_section "$key" | grep '^"Text"=')
[[ $(grep -o 'd83d' <<<"$stored" | wc -l) == 40 ]] || fail "reg add stored $stored"
rc=$(run_dialog smiles Return -- /c) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
flush_registry
saved=$(reg_section "$key" | grep '^"Text"=')
# The same characters, whatever zeros follow them.
[[ "${saved//\\0/}" == "$stored" ]] || fail "open and OK changed the text: $stored became $saved"
rc=$(run_dialog smiles_again Return -- /c) || exit 1
flush_registry
[[ "$(reg_section "$key" | grep '^"Text"=')" == "$saved" ]] || fail "a second open and OK changed the stored value"
# A paste of 35 more: 29 fit, each whole.
start_bg pasted wine "$scr" /c
wait_dialog pasted
[[ "$(wine "$probe" edit-limit | tr -d '\r')" == "138 40" ]] || fail "the box does not show the 40 characters"
wine "$probe" append 35 || fail "could not paste into the box"
[[ "$(wine "$probe" edit-limit | tr -d '\r')" == "138 69" ]] || fail "the box does not hold 69 after the paste"
xdotool key Return
rc=$(wait_rc pasted 30) || exit 1
[[ "$rc" == 1 ]] || fail "Return ended the dialog with $rc"
flush_registry
saved=$(reg_section "$key" | grep '^"Text"=')
[[ $(grep -o 'd83d\\xde00' <<<"$saved" | wc -l) == 69 ]] || fail "69 were not saved: $saved"
grep -qi 'fffd' <<<"$saved" && fail "a character was cut in half: $saved"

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
wait_dialog refused
xdotool key Return
wait_window "Orinthal: settings not saved" 20 >/dev/null || fail "no message box told of the refused save"
[[ ! -s "$work/refused.rc" ]] || fail "the dialog ended after a refused save"
xdotool key Return
wait_no_window "Orinthal: settings not saved" 10 || fail "Return left the message box open"
has_window "Orinthal" || fail "the dialog closed with the message box"
wine "$probe" unprotect-key || fail "could not give the settings key back"
until_ready "$dialog_id" || fail "the dialog did not take the keyboard again after the message box"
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
wait_dialog owned
wine "$probe" centred || fail "the dialog is not centred on its owner"
xdotool key Escape
rc=$(wait_rc owned 30) || exit 1
[[ "$rc" == 0 ]] || fail "Escape ended the owned dialog with $rc"
# Closed now: a window left open keeps the Wine server, and every later
# wait for it, busy until its two minutes are up.
wine "$probe" close-owner || fail "could not close the owner window"
rc=$(wait_rc owner 30) || exit 1

step "F1 and the window menu open the credits box with the whole credits text"
delete_settings
start_bg credits wine "$scr" /c
wait_dialog credits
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
until_ready "$dialog_id" || fail "the dialog did not take the keyboard again after the credits box"
xdotool key Escape
rc=$(wait_rc credits 30) || exit 1
[[ "$rc" == 0 ]] || fail "the dialog ended with $rc after the credits box"
flush_registry
[[ -z "$(reg_section "$key")" ]] || fail "looking at the credits wrote settings"

delete_settings
echo "PASS"
