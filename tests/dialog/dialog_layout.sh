#!/usr/bin/env bash
# The dialog lays itself out legibly at every common resolution and font
# size: at Xft.dpi 96, 120, 144 and 192, with large text (GDK_DPI_SCALE, as
# the desktops' text scaling gives it) and at GDK_SCALE 2, no two widgets
# overlap, every label, button and check box gets its natural size, all lie
# inside the window, and every row of the table is shown. The driver reads
# the allocations through GTK; a screenshot of each is kept.
# Usage: dialog_layout.sh DIALOG_DRIVER SCREENSHOT_DIR
set -euo pipefail
driver=$1
shots=$2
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
fail() {
    echo "FAIL ($case_name): $*" >&2
    [[ -f $work/layout ]] && { echo "--- layout:" >&2; cat "$work/layout" >&2; }
    [[ -f $work/dialog.err ]] && { echo "--- dialog stderr:" >&2; cat "$work/dialog.err" >&2; }
    exit 1
}

start_xvfb -screen 0 1920x1440x24
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$shots"

# What the dialog must show, wherever it puts it.
texts=("Orinthal Screen Saver" "OK" "CANCEL" "Background" "Cycle" "Short" "Long" "Rotation Speed"
    "Travel Speed" "Slow" "Fast" "Star Numbers" "1000" "5000" "3D Text" "X Rotation" "Y Rotation"
    "Z Rotation" "Starry Starry Night" "v 1.00")

# title_width CASE: the natural width of the title in that case's layout.
declare -A title_width

# check CASE DPI [ENV...]
check() {
    case_name=$1
    local dpi=$2
    shift 2
    echo "Xft.dpi: $dpi" | xrdb -merge
    rm -f "$work/layout"
    env "$@" ORINTHAL_DIALOG_LAYOUT="$work/layout" ORINTHAL_DIALOG_SCREENSHOT="$shots/dialog-$case_name.png" \
        "$driver" 2>"$work/dialog.err" &
    dialog_pid=$!
    for _ in $(seq 600); do
        [[ -f $work/layout ]] && break
        kill -0 "$dialog_pid" 2>/dev/null || fail "the dialog ended"
        sleep 0.1
    done
    [[ -f $work/layout ]] || fail "the driver read no layout"
    [[ $(tail -n 1 "$work/layout") == done ]] || fail "the layout report is cut short"
    if grep -q '^FAIL' "$work/layout"; then
        grep '^FAIL' "$work/layout" >&2
        fail "the layout has faults"
    fi
    local text
    for text in "${texts[@]}"; do
        awk -F'\t' -v t="$text" '$8 == t { found = 1 } END { exit !found }' "$work/layout" || fail "\"$text\" is not shown"
    done
    awk -F'\t' 'index($8, "Credits") == 1 { found = 1 } END { exit !found }' "$work/layout" ||
        fail "the credits link is not shown"
    title_width[$case_name]=$(awk -F'\t' '$8 == "Orinthal Screen Saver" { print $6 }' "$work/layout")
    window=$(xdotool search --onlyvisible --name '^Orinthal$' | head -n 1) || fail "no dialog window"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    local status=0
    wait "$dialog_pid" || status=$?
    dialog_pid=
    [[ $status -eq 0 ]] || fail "the dialog exited with $status"
    echo "ok: $case_name (title ${title_width[$case_name]} pixels wide; $shots/dialog-$case_name.png)"
}

check dpi-96 96
check dpi-120 120
check dpi-144 144
check dpi-192 192
check large-text 96 GDK_DPI_SCALE=1.5
check large-text-dpi-192 192 GDK_DPI_SCALE=1.5
check scale-2 96 GDK_SCALE=2

# The settings took effect: the text grew with them.
case_name=growth
for pair in "dpi-192 2" "large-text 1.5" "large-text-dpi-192 3"; do
    read -r name factor <<<"$pair"
    awk -v big="${title_width[$name]}" -v small="${title_width[dpi-96]}" -v f="$factor" \
        'BEGIN { exit !(big >= small * f * 0.9) }' || fail "$name: the title is ${title_width[$name]} pixels wide, not about $factor times ${title_width[dpi-96]}"
done
echo PASS
