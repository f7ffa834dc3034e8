#!/usr/bin/env bash
# xscreensaver's own settings program with Orinthal, as a user meets it:
# under a private Xvfb, as an unprivileged user, with settings saved by
# "orinthal --configure" that differ from the built-in defaults (background
# off, text on). The panel must open on Orinthal without crashing, its
# preview must show our frames drawn from the panel's own state (background
# on), a change made in the panel must be saved into ~/.xscreensaver, and the
# daemon must then run exactly that.
#
# xscreensaver-settings reads the hacks' descriptions from a fixed folder.
# The test lays a copy of that folder with our orinthal.xml added over it in
# a mount namespace of its own, so nothing on the machine changes.
# The ~/.xscreensaver line is taken from the README, as a user would copy it.
# Usage: xscreensaver_settings_e2e.sh ORINTHAL ORINTHAL_XML README
set -euo pipefail
program=$1
description=$2
readme=$3
configs=/usr/share/xscreensaver/config
user=orinthal-e2e

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/private_mounts.sh"
source "$here/../support/xvfb.sh"
source "$here/../support/xscreensaver_resources.sh"

work=$(mktemp -d)
daemon_pid=
panel_pid=
fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/home/.xscreensaver ]] && { echo "--- orinthal in ~/.xscreensaver:" >&2; grep -F orinthal "$work/home/.xscreensaver" >&2; }
    for log in panel.log daemon.err xscreensaver.log; do
        [[ -f $work/$log ]] && { echo "--- $log (tail):" >&2; tail -n 20 "$work/$log" >&2; }
    done
    exit 1
}
cleanup() {
    [[ -n $panel_pid ]] && kill "$panel_pid" 2>/dev/null
    if [[ -n $daemon_pid ]]; then
        as_user "${environment[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
        sleep 0.5
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
    fi
    for pid in $(our_orinthal . 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    # GTK's session bus may have started helpers as the test user that mount
    # file systems under its home (~/.cache/doc, ~/.cache/gvfs): they go too.
    pkill -KILL -u "$user" 2>/dev/null || true
    awk -v w="$work/" 'index($2, w) == 1 {print $2}' /proc/mounts | sort -r |
        while read -r mounted; do umount -l "$mounted" 2>/dev/null || true; done
    stop_xvfb
    umount "$configs" 2>/dev/null || true
    rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null 2>&1 || fail "cannot create the user $user"
fi
as_user() { runuser -u "$user" -- "$@"; }

chmod 755 "$work"
mkdir "$work/configs"
cp "$configs"/*.xml "$work/configs/"
cp "$description" "$work/configs/orinthal.xml"
mount --bind "$work/configs" "$configs" || fail "cannot lay the descriptions over $configs"
# Installed as the README says: on the PATH by its plain name, which is how
# the panel writes the command it builds from orinthal.xml.
mkdir "$work/bin"
install -m 755 "$program" "$work/bin/orinthal"

# The README's line for the programs: resource, exactly as it stands there.
readme_line=$(grep -m 1 -E '^[[:space:]]+GL:[[:space:]]+orinthal --root[[:space:]]+\\n\\$' "$readme" | sed 's/^    //') ||
    fail "the README's xscreensaver section has no programs: line for orinthal"
mkdir -p "$work/home/.config/orinthal"
write_xscreensaver_resources "$work/home/.xscreensaver" "\\"$'\n'"$readme_line"
# What "orinthal --configure" would have saved: background off, text on.
printf '[Background]\nType=REG_DWORD\nLength=1\nData=0\n\n[TextOn]\nType=REG_DWORD\nLength=1\nData=1\n' \
    >"$work/home/.config/orinthal/settings"
: >"$work/trace"
: >"$work/xscreensaver.log"
chown -R "$user" "$work/home" "$work/trace" "$work/xscreensaver.log"

start_xvfb -ac -screen 0 1280x1024x24

environment=(env -i PATH="$work/bin:/usr/local/bin:/usr/bin:/bin" HOME="$work/home" DISPLAY="$DISPLAY"
    ORINTHAL_TRACE="$work/trace" XDG_CONFIG_HOME="$work/home/.config" NO_AT_BRIDGE=1
    LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}")

# lit_fraction X Y W H: the share of the screen rectangle that is not dark.
lit_fraction() {
    xwd -root -silent -display "$DISPLAY" >"$work/screen.xwd" || fail "no screenshot"
    convert "xwd:$work/screen.xwd" -crop "$3x$4+$1+$2" +repage -colorspace Gray -threshold 5% \
        -format '%[fx:mean]' info:
}
# our_orinthal PATTERN: the test user's processes of our copy of the program
# whose command line matches PATTERN.
our_orinthal() {
    local pid found=1
    for pid in $(pgrep -u "$user" -f "$1"); do
        [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$work/bin/orinthal" ]] && { echo "$pid"; found=0; }
    done
    return $found
}
window_named() { xdotool search --name "$1" 2>/dev/null | tail -n 1; }
# geometry WINDOW: sets X Y WIDTH HEIGHT, X and Y on the screen.
geometry() {
    local info
    info=$(xwininfo -id "$1") || fail "no window $1"
    X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    WIDTH=$(awk '/Width:/ { print $NF }' <<<"$info")
    HEIGHT=$(awk '/Height:/ { print $NF }' <<<"$info")
}
wait_for() {  # SECONDS COMMAND...
    local limit=$(($1 * 5))
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

start_xscreensaver "$work" 60 "${environment[@]}" || fail "the daemon does not answer"

# --- the panel opens on Orinthal
# The clicks below go to fixed places, so the panel is laid out with one
# font whatever else the machine has installed.
mkdir "$work/fontcache"
cat >"$work/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontcache</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Sans</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
FONTS
chown "$user" "$work/fontcache"
(cd "$work/home" && exec runuser -u "$user" -- "${environment[@]}" FONTCONFIG_FILE="$work/fonts.conf" \
    xscreensaver-settings) >"$work/panel.log" 2>&1 &
panel_pid=$!
wait_for 30 window_named '^XScreenSaver: Orinthal Settings$' >/dev/null || fail "the panel did not open on Orinthal"
preview=
wait_for 30 window_named '^XScreenSaver Settings Preview$' >/dev/null || fail "the panel shows no preview pane"
preview=$(window_named '^XScreenSaver Settings Preview$')

# --- its preview runs our program in the pane and shows its frames
wait_for 60 our_orinthal "^orinthal --root --window-id" >/dev/null ||
    fail "the preview did not start orinthal"
wait_for 60 grep -q '^tick 10$' "$work/trace" || fail "the preview draws no frames"
kill -0 "$panel_pid" 2>/dev/null || fail "the panel ended (crashed?)"
geometry "$preview"
# The pane is lit by the background photograph (the panel's Background box is
# ticked; the saved "off" does not apply); "No Preview Available" would leave
# it nearly dark.
lit=$(lit_fraction "$X" "$Y" "$WIDTH" "$HEIGHT")
echo "preview ${WIDTH}x${HEIGHT}+$X+$Y: lit fraction $lit"
awk -v lit="$lit" 'BEGIN { exit !(lit > 0.3) }' || fail "the preview pane shows no picture (lit fraction $lit)"

# --- a change in Orinthal's settings dialog is saved into ~/.xscreensaver
# The panel's layout under this Xvfb and its fonts: "Settings..." lies
# below the preview's right half.
xdotool mousemove $((X + 513)) $((Y + 518)) click 1
sleep 2
wait_for 20 window_named '^XScreenSaver: Orinthal Settings$' >/dev/null
dialog=
for candidate in $(xdotool search --name '^XScreenSaver: Orinthal Settings$'); do
    geometry "$candidate"
    [[ $WIDTH -lt 1000 && $WIDTH -gt 100 ]] && dialog=$candidate
done
[[ -n $dialog ]] || fail "Settings... opened no dialog"
# Without a window manager it opens off the screen: bring it to the corner.
xdotool windowmove "$dialog" 0 0
sleep 1
xdotool mousemove 38 244 click 1   # Background: off
xdotool mousemove 38 330 click 1   # Show frame rate: on
xdotool mousemove 622 598 click 1  # Save
# Orinthal's line in the programs list, blanks squeezed.
command_line() { grep -E '(^|[[:space:]])orinthal ' "$work/home/.xscreensaver" | tr -s ' \t' '  ' | sed 's/ *\\n\\ *$//; s/ *\\$//'; }
wait_for 20 eval '[[ $(command_line) == *" orinthal --root --no-background --fps" ]]' ||
    fail "the panel did not save --no-background --fps: $(command_line)"
kill "$panel_pid" 2>/dev/null
wait "$panel_pid" 2>/dev/null || true
panel_pid=
wait_for 20 eval '! our_orinthal . >/dev/null' || fail "the preview's orinthal did not end"

# --- the daemon runs exactly those settings
: >"$work/trace"
as_user "${environment[@]}" xscreensaver-command -activate >/dev/null || fail "-activate was refused"
wait_for 60 our_orinthal "^orinthal --root --no-background --fps\$" >/dev/null ||
    fail "the daemon did not start orinthal with the saved flags: $(pgrep -a -u "$user" -f orinthal)"
wait_for 60 grep -q '^tick 30$' "$work/trace" || fail "the daemon's orinthal draws no frames"
# No background photograph (the saved file said off too, but the panel's
# choice is what is read): only stars light the screen; the frame-rate
# overlay sits in the lower left corner.
screen_lit=$(lit_fraction 0 0 1280 1024)
corner_lit=$(lit_fraction 0 974 140 50)
echo "daemon: screen lit fraction $screen_lit, overlay corner $corner_lit"
awk -v lit="$screen_lit" 'BEGIN { exit !(lit < 0.15) }' || fail "a background is drawn (lit fraction $screen_lit)"
awk -v lit="$corner_lit" 'BEGIN { exit !(lit > 0.05) }' || fail "no frame-rate overlay (lit fraction $corner_lit)"
echo PASS
