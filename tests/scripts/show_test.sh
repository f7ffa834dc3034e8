#!/usr/bin/env bash
# scripts/show, where ./scripts/run ends: a window when an X display opens,
# otherwise a snapshot and a word on where it went; and the program's own
# answer when asked for a window it cannot have.
# Usage: show_test.sh ORINTHAL_PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source=$2
show=$source/scripts/show
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup
export HOME=$work/home XDG_CONFIG_HOME=$work/config ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME"

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.err; do
        [[ -f $log ]] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}

# --- no display to open, unset or with no server behind it: a snapshot.
# The caller's options reach the saver after the script's own, so they win.
while IFS='|' read -r label display why; do
    snapshot=$work/$label.png
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY ${display:+DISPLAY=$display} ORINTHAL_SNAPSHOT_FILE="$snapshot" \
        "$show" "$program" --size 64x48 --seed 7 --no-background >"$work/$label.out" 2>"$work/$label.err" ||
        status=$?
    [[ $status -eq 0 ]] || fail "$label: exit status $status"
    [[ $(identify -format '%m %wx%h' "$snapshot") == "PNG 64x48" ]] || fail "$label: no 64x48 PNG at $snapshot"
    grep -qF "($why)" "$work/$label.err" || fail "$label: the reason is not given"
    grep -qF "wrote $snapshot" "$work/$label.err" || fail "$label: does not say where the snapshot is"
    grep -qF "./scripts/run in a desktop session" "$work/$label.err" || fail "$label: does not say how to get a window"
    grep -qF "ssh -X" "$work/$label.err" || fail "$label: does not mention X forwarding"
    # What it drew is what the saver draws for those options, 100 frames in.
    "$program" --snapshot "$work/direct.png" --frames 100 --size 64x48 --seed 7 --no-background 2>"$work/direct.err" ||
        fail "direct snapshot"
    cmp -s "$snapshot" "$work/direct.png" || fail "$label: not the frame the saver draws 100 frames in"
    rm "$snapshot"
done <<'CASES'
unset||DISPLAY is not set
no-server|:64999|no X server answers at DISPLAY=":64999"
CASES

# The caller's --frames overrides the script's 100.
env -u DISPLAY ORINTHAL_SNAPSHOT_FILE="$work/one.png" "$show" "$program" --size 64x48 --seed 7 --frames 1 \
    2>"$work/frames.err" || fail "--frames 1"
"$program" --snapshot "$work/direct-one.png" --size 64x48 --seed 7 2>>"$work/frames.err" || fail "direct snapshot"
cmp -s "$work/one.png" "$work/direct-one.png" || fail "the caller's --frames did not win"

# --- another mode asked for explicitly gets the program's own answer, which
# names --snapshot as the way to draw without a display.
for mode in --root -fullscreen "--window-id 0x200001"; do
    status=0
    # shellcheck disable=SC2086 # the mode's words are split on purpose
    env -u DISPLAY ORINTHAL_SNAPSHOT_FILE="$work/mode.png" "$show" "$program" $mode \
        2>"$work/mode.err" || status=$?
    [[ $status -eq 1 ]] || fail "$mode: exit status $status"
    grep -q '^orinthal: cannot open the X display "".*--snapshot FILE.png' "$work/mode.err" ||
        fail "$mode: the program's error does not name --snapshot"
    [[ ! -e $work/mode.png ]] || fail "$mode: a snapshot was drawn"
done

# --- a display that opens: the program itself runs, with exactly the
# caller's arguments and no snapshot. A stand-in records them.
Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start"
cat >"$work/stand-in" <<'STANDIN'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$STAND_IN_ARGUMENTS"
STANDIN
chmod +x "$work/stand-in"
DISPLAY=:$(head -n 1 "$work/display") STAND_IN_ARGUMENTS=$work/arguments ORINTHAL_SNAPSHOT_FILE="$work/window.png" \
    "$show" "$work/stand-in" --text --message "two words" 2>"$work/window.err" || fail "with a display"
[[ $(cat "$work/arguments") == $'--text\n--message\ntwo words' ]] ||
    fail "with a display, the program got: $(cat "$work/arguments")"
[[ ! -e $work/window.png && ! -s $work/window.err ]] || fail "with a display, a snapshot was drawn"
echo PASS
