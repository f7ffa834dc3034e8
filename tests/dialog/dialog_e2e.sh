#!/usr/bin/env bash
# Drives the configuration dialog under Xvfb with xdotool, as a user would,
# and checks what ends up in the settings file.
# Usage: dialog_e2e.sh SEND_CLOSE SCENARIO DIALOG-COMMAND...
set -euo pipefail
send_close=$1
scenario=$2
shift 2
dialog=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"

work=$(mktemp -d)
dialog_pid=
cleanup() {
    [[ -n $dialog_pid ]] && kill "$dialog_pid" 2>/dev/null
    stop_xvfb
    rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
settings=$XDG_CONFIG_HOME/orinthal/settings

fail() {
    echo "FAIL ($scenario): $*" >&2
    [[ -f $settings ]] && { echo "--- settings file:" >&2; cat "$settings" >&2; }
    [[ -f $work/dialog.err ]] && { echo "--- dialog stderr:" >&2; cat "$work/dialog.err" >&2; }
    exit 1
}

# Writes a settings file holding the given values, each "NAME TYPE LENGTH DATA".
store() {
    mkdir -p "$(dirname "$settings")"
    : >"$settings"
    local name type length data
    while read -r name type length data; do
        printf '[%s]\nType=%s\nLength=%s\nData=%s\n\n' "$name" "$type" "$length" "$data" >>"$settings"
    done
}

# One key of one value's group in the settings file.
stored() {  # NAME KEY
    awk -v group="[$1]" -v key="$2" '
        $0 == group { inside = 1; next }
        /^\[/ { inside = 0 }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$settings"
}

expect_value() {  # NAME TYPE LENGTH DATA
    [[ -f $settings ]] || fail "no settings file was written"
    local type length data
    type=$(stored "$1" Type)
    length=$(stored "$1" Length)
    data=$(stored "$1" Data)
    [[ $type == "$2" && $length == "$3" && $data == "$4" ]] ||
        fail "$1: expected $2/$3/'$4', found $type/$length/'$data'"
    [[ -z $(stored "$1" Hex) && -z $(stored "$1" Tail) ]] || fail "$1: unexpected bytes after the value"
}

expect_all() {  # ten DATA fields in the store's order
    expect_value Number REG_DWORD 4 "$1"
    expect_value Background REG_DWORD 1 "$2"
    expect_value TextOn REG_DWORD 1 "$3"
    expect_value Text REG_SZ 70 "$4"
    expect_value RotateX REG_DWORD 1 "$5"
    expect_value RotateY REG_DWORD 1 "$6"
    expect_value RotateZ REG_DWORD 1 "$7"
    expect_value RotateSpeed REG_DWORD 4 "$8"
    expect_value TravelSpeed REG_DWORD 4 "$9"
    expect_value CycleLength REG_DWORD 4 "${10}"
}

open_dialog() {
    "${dialog[@]}" 2>"$work/dialog.err" &
    dialog_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orinthal$' | head -n 1) ||
        fail "the dialog window did not appear"
    xdotool windowfocus --sync "$window"
    sleep 0.3  # let GTK take in the focus before the first key
}

keys() {
    xdotool key --delay 60 "$@"
}

# Waits for the dialog to end and checks it exited with 0.
closed() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$dialog_pid" 2>/dev/null && fail "the dialog is still open"
    wait "$dialog_pid" || status=$?
    dialog_pid=
    [[ $status -eq 0 ]] || fail "the dialog exited with $status"
}

# Focus starts on OK; Tab then visits the controls top to bottom, left to
# right: CANCEL, Background, Cycle, Rotation Speed, Travel Speed, Star
# Numbers, 3D Text, the text, X, Y and Z Rotation, then "Start after" and
# its minutes.
to_control() {  # number of Tabs from OK
    local tabs=()
    for _ in $(seq "$1"); do tabs+=(Tab); done
    keys "${tabs[@]}"
}

# A stored file that the cancelling scenarios must leave alone.
sample_store() {
    store <<'VALUES'
Number REG_DWORD 4 3000
Background REG_DWORD 1 1
TextOn REG_DWORD 1 0
Text REG_SZ 70 Keep me
RotateX REG_DWORD 1 1
RotateY REG_DWORD 1 0
RotateZ REG_DWORD 1 1
RotateSpeed REG_DWORD 4 2
TravelSpeed REG_DWORD 4 20
CycleLength REG_DWORD 4 60
VALUES
    cp "$settings" "$work/before"
}

# Changes a control of each kind without confirming.
change_everything() {
    to_control 2 && keys space           # Background off
    keys Tab Right Right Tab End Tab Home # Cycle, Rotation and Travel Speed
    keys Tab Tab space                    # 3D Text on
    keys Tab ctrl+a && xdotool type --delay 30 "Changed"
    keys Tab space Tab Tab space          # X and Z Rotation off
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab End  # back to Star Numbers: 5000
    sleep 0.3
    cmp -s "$settings" "$work/before" || fail "the file changed before the dialog was confirmed"
}

unchanged() {
    cmp -s "$settings" "$work/before" || { diff "$work/before" "$settings" >&2; fail "the file changed"; }
    [[ $(ls "$(dirname "$settings")") == settings ]] || fail "stray files: $(ls "$(dirname "$settings")")"
}

start_xvfb

case $scenario in
ok-each-control)
    sample_store
    open_dialog
    change_everything
    keys Return  # Enter on a slider acts as OK
    closed
    expect_all 5000 0 1 "Changed" 0 0 0 4 10 62
    ;;
ok-non-latin-text)
    open_dialog
    # xdotool types a character the keyboard map lacks by remapping a spare
    # key for it and undoing that right after; a slow run can read the key
    # after the undo. Plain letters after the last such character, typed
    # slowly, give the dialog time to take it first.
    to_control 8 && keys ctrl+a && xdotool type --delay 100 "Café €5 ★ Мир ok"
    keys Return  # Enter in the text acts as OK
    closed
    # The text is kept as typed, whatever its script.
    expect_value Text REG_SZ 70 "Café €5 ★ Мир ok"
    ;;
ok-click-creates-defaults)
    open_dialog
    # OK sits at 130,5 (50 by 14) in dialog units, 2.1 pixels a unit.
    xdotool mousemove --window "$window" 325 25 click 1
    closed
    expect_all 2000 1 0 "Starry Starry Night" 1 1 1 1 13 30
    ;;
out-of-range-saved-at-nearer-end)
    store <<'VALUES'
Number REG_DWORD 4 500
Background REG_DWORD 1 2
TextOn REG_DWORD 1 255
RotateSpeed REG_DWORD 4 9
TravelSpeed REG_DWORD 4 -4
CycleLength REG_DWORD 4 1000
VALUES
    open_dialog
    keys Return
    closed
    expect_all 1000 1 1 "Starry Starry Night" 1 1 1 4 10 120
    ;;
out-of-range-shown-at-nearer-end)
    store <<<"Number REG_DWORD 4 500"
    open_dialog
    to_control 6 && keys Right  # one step up from where it shows
    keys Return
    closed
    expect_value Number REG_DWORD 4 1001
    ;;
seventy-characters-save-sixty-nine)
    open_dialog
    to_control 8 && keys ctrl+a BackSpace
    typed=""
    for _ in $(seq 7); do typed+="abcdefghij"; done
    xdotool type --delay 15 "${typed}XYZ"  # 73 typed; the box takes 69
    keys Return
    closed
    expect_value Text REG_SZ 70 "${typed:0:69}"
    ;;
cancel-button)
    sample_store
    open_dialog
    change_everything
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab  # Star Numbers back to CANCEL
    keys Return  # Enter on the focused CANCEL presses CANCEL
    closed
    unchanged
    ;;
escape)
    sample_store
    open_dialog
    change_everything
    keys Escape
    closed
    unchanged
    ;;
close-button)
    sample_store
    open_dialog
    change_everything
    "$send_close" "$window"
    closed
    unchanged
    ;;
credits)
    sample_store
    # The driver tells where GTK put the notice that starts with the link.
    export ORINTHAL_DIALOG_LAYOUT=$work/layout
    open_dialog
    for _ in $(seq 300); do [[ -f $work/layout ]] && break; sleep 0.1; done
    read -r link_x link_y _ link_h < <(awk -F'\t' '$1 == "GtkLabel" && index($8, "Credits") == 1 { print $2, $3, $4, $5 }' \
        "$work/layout") || fail "the driver found no credits link"
    xdotool mousemove --window "$window" $((link_x + 10)) $((link_y + link_h / 2)) click 1
    credits=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orinthal credits$' | head -n 1) ||
        fail "the credits window did not appear"
    xdotool windowfocus --sync "$credits"
    sleep 0.3
    keys ctrl+a  # selects the whole text, which becomes the PRIMARY selection
    sleep 0.3
    xclip -o -selection primary >"$work/shown" || fail "nothing could be selected in the credits window"
    cmp -s "$work/shown" "$here/../../resources/credits.txt" ||
        { diff "$here/../../resources/credits.txt" "$work/shown" >&2; fail "the window does not show the credits"; }
    keys Escape  # closes the credits window, not the dialog
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Orinthal credits$' >/dev/null || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^Orinthal credits$' >/dev/null && fail "Escape left the credits open"
    kill -0 "$dialog_pid" 2>/dev/null || fail "closing the credits ended the dialog"
    xdotool windowfocus --sync "$window"
    sleep 0.3
    keys Escape
    closed
    unchanged
    ;;
save-over-limit-refused)
    # A file just under the 256 KiB a settings file may have, holding Number
    # but not the other nine values: written back with them it would grow
    # past the limit. The save is refused with a message, and the file stays
    # as it was, so the values in it still count.
    mkdir -p "$(dirname "$settings")"
    awk 'BEGIN {
        printf "[Number]\nType=REG_DWORD\nLength=4\nData=3000\n"
        size = 43
        for (i = 0; size < 262144 - 64; i++) {
            group = sprintf("[Extra%d]\nType=REG_DWORD\nLength=1\nData=7\n", i)
            printf "%s", group
            size += length(group)
        }
    }' >"$settings"
    (($(stat -c %s "$settings") <= 262144)) || fail "the sample file is too large"
    cp "$settings" "$work/before"
    open_dialog
    keys Return
    message=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orinthal: settings not saved$' | head -n 1) ||
        fail "no message about the refused save"
    grep -q "256 KiB" "$work/dialog.err" || fail "the reason was not given"
    xdotool windowfocus --sync "$message"
    sleep 0.3
    keys Return
    closed
    cmp -s "$settings" "$work/before" || fail "the file changed"
    [[ $(ls -A "$(dirname "$settings")") == settings ]] || fail "stray files: $(ls -A "$(dirname "$settings")")"
    ;;
hand-edited-file-kept)
    # A file edited by hand, CRLF line ends, a byte-order mark, a stray line,
    # a group with brackets in its name and its keys, a zero byte inside
    # another group's value and bytes that are not UTF-8: OK saves the one
    # value changed (Number, at the slider's top) in its own line, and every
    # other byte of the file stays as it was.
    mkdir -p "$(dirname "$settings")"
    {
        printf '\xef\xbb\xbf# my settings \xe9t\xe9\r\n'
        sample_store
        cat "$settings"
        printf 'a line of my own\r\n[My[Weird]Group]\r\nColour=blue\r\n[Mine]\r\nNote=a\0b\r\n'
    } | sed 's/$/\r/; s/\r\r$/\r/' >"$work/hand-edited"
    cp "$work/hand-edited" "$settings"
    sed 's/^Data=3000\r$/Data=5000\r/' "$work/hand-edited" >"$work/expected"
    open_dialog
    to_control 6 && keys End  # Star Numbers: 5000
    keys Return
    closed
    cmp -s "$settings" "$work/expected" ||
        { diff <(od -c "$work/expected") <(od -c "$settings") >&2; fail "more than the changed line differs"; }
    ;;
sigterm-during-save)
    # SIGTERM while the save writes the new file under a name of its own (a
    # file system without O_TMPFILE, as ORINTHAL_NO_TMPFILE makes every
    # folder): the dialog holds the signal until the file is replaced, then
    # ends by it; the file is whole and nothing else is left. gdb stops the
    # dialog inside the write and resumes it with the signal (gdb's own
    # "signal", no call into the stopped program, which some processors'
    # extended state keeps gdb from making).
    command -v gdb >/dev/null || { echo "SKIP ($scenario): gdb is not installed"; exit 77; }
    [[ -n ${ORINTHAL_NO_TMPFILE:-} ]] || { echo "SKIP ($scenario): no module to take O_TMPFILE away"; exit 77; }
    sample_store
    gdb -nx -batch -ex 'set pagination off' -ex 'set confirm off' \
        -ex 'handle SIGTERM nostop noprint pass' \
        -ex "set environment LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD:}$ORINTHAL_NO_TMPFILE" \
        -ex "set environment ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        -ex 'break WriteAll' -ex run -ex delete -ex 'signal SIGTERM' \
        -ex 'printf "exit signal %d\n", $_exitsignal' --args "${dialog[@]}" >"$work/dialog.err" 2>&1 &
    dialog_pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Orinthal$' | head -n 1) ||
        fail "the dialog window did not appear"
    xdotool windowfocus --sync "$window"
    sleep 0.3
    keys Return
    # Bounded only so that a dialog that never ends fails the test.
    for _ in $(seq 600); do
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$dialog_pid" 2>/dev/null && fail "the dialog did not end"
    dialog_pid=
    grep -q 'Breakpoint 1, .*WriteAll' "$work/dialog.err" || fail "the save was not stopped in its write"
    grep -q '^exit signal 15$' "$work/dialog.err" || fail "the dialog did not end by SIGTERM"
    expect_all 3000 1 0 "Keep me" 1 0 1 2 20 60
    [[ $(ls -A "$(dirname "$settings")") == settings ]] || fail "stray files: $(ls -A "$(dirname "$settings")")"
    ;;
idle-start-on-and-off)
    # "Start after N minutes when idle" stores the switch and the delay beside
    # the ten settings, and turns the user unit (systemctl, a stand-in that
    # notes its arguments) and the user's autostart entry on, then off.
    mkdir -p "$work/bin"
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/systemctl.log" >"$work/bin/systemctl"
    chmod +x "$work/bin/systemctl"
    export PATH=$work/bin:$PATH
    autostart=$XDG_CONFIG_HOME/autostart/orinthal-idle.desktop
    open_dialog
    to_control 12 && keys space Tab ctrl+a && xdotool type --delay 30 "25"
    keys Tab Return  # round to OK
    closed
    expect_value IdleStart REG_DWORD 4 1
    expect_value IdleMinutes REG_DWORD 4 25
    [[ $(cat "$work/systemctl.log") == "--user enable --now orinthal-idle.service" ]] ||
        fail "systemctl ran as: $(cat "$work/systemctl.log")"
    grep -qx 'Exec=orinthal --idle' "$autostart" || fail "no autostart entry of the user's"
    grep -q '^Hidden' "$autostart" && fail "the user's autostart entry is hidden"
    : >"$work/systemctl.log"
    open_dialog
    to_control 12 && keys space
    keys Return
    closed
    expect_value IdleStart REG_DWORD 4 0
    expect_value IdleMinutes REG_DWORD 4 25
    [[ $(cat "$work/systemctl.log") == "--user disable --now orinthal-idle.service" ]] ||
        fail "systemctl ran as: $(cat "$work/systemctl.log")"
    [[ ! -e $autostart ]] || fail "the user's autostart entry is still there"
    ;;
no-display)
    stop_xvfb
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY "${dialog[@]}" 2>"$work/dialog.err" || status=$?
    [[ $status -ne 0 ]] || fail "exit status 0 without a display"
    grep -q "no X display" "$work/dialog.err" || fail "no clear message"
    [[ ! -e $settings ]] || fail "a settings file was written"
    # Its message past the file size limit is lost, never its death by SIGXFSZ.
    status=0
    (ulimit -f 0; exec env -u DISPLAY -u WAYLAND_DISPLAY "${dialog[@]}" 2>"$work/limited.err") || status=$?
    [[ $status -eq 1 ]] || fail "past the file size limit: exit status $status, expected 1"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
echo "PASS ($scenario)"
