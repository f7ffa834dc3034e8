#!/usr/bin/env bash
# The hosts with no settings panel, as a user meets them on Debian 12: the
# real mate-screensaver (under its own D-Bus session) and the real
# xsecurelock, under a private Xvfb, as an unprivileged user, with settings
# saved by "orinthal --configure" that differ from the built-in defaults
# (background off: a dark screen with stars).
#
# The build is installed under /usr into a scratch root (DESTDIR), and its
# folders are laid over the system's in a mount namespace of our own, so the
# hosts find exactly what the package holds and nothing on the machine
# changes.
# Usage: hosts_e2e.sh BUILD_DIR mate|xsecurelock
set -euo pipefail
build=$1
host=$2
user=orinthal-hosts

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/private_mounts.sh"
source "$here/../support/xvfb.sh"

work=$(mktemp -d)
host_pid=
fail() {
    echo "FAIL: $*" >&2
    for log in host.log install.log; do
        [[ -f $work/$log ]] && { echo "--- $log (tail):" >&2; tail -n 30 "$work/$log" >&2; }
    done
    exit 1
}
cleanup() {
    if [[ -n $host_pid ]]; then
        kill "$host_pid" 2>/dev/null || true
        wait "$host_pid" 2>/dev/null || true
    fi
    # Whatever the hosts left of the test user's processes (their session
    # bus, our program).
    for pid in $(pgrep -u "$user" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    for _ in $(seq 100); do
        pgrep -u "$user" >/dev/null || break
        sleep 0.1
    done
    stop_xvfb
    umount -l "$work/home/.cache/gvfs" 2>/dev/null || true
    for folder in "${mounted[@]}"; do umount "$folder" 2>/dev/null || true; done
    rm -rf "$work"
}
mounted=()
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null 2>&1 || fail "cannot create the user $user"
fi
# No other process of the test user may be mistaken for ours.
pgrep -u "$user" >/dev/null && fail "the user $user already runs processes"
as_user() { runuser -u "$user" -- "${environment[@]}" "$@"; }

chmod 755 "$work"
DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install"
root=$work/root
# lay FOLDER: the system's FOLDER with the installed one's files added.
lay() {
    local copy=$work/lay$1
    mkdir -p "$copy"
    [[ -d $1 ]] && cp -a "$1/." "$copy/"
    cp -a "$root$1/." "$copy/"
    mkdir -p "$1"
    mount --bind "$copy" "$1" || fail "cannot lay $copy over $1"
    mounted+=("$1")
}
lay /usr/libexec/xscreensaver
program=/usr/libexec/xscreensaver/orinthal

mkdir -p "$work/home/.config/orinthal"
# What "orinthal --configure" would have saved: background off.
printf '[Background]\nType=REG_DWORD\nLength=1\nData=0\n' >"$work/home/.config/orinthal/settings"
chown -R "$user" "$work/home"

start_xvfb -ac -screen 0 1024x768x24

environment=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY"
    XDG_CONFIG_HOME="$work/home/.config" NO_AT_BRIDGE=1
    LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" GIO_USE_VFS=local GVFS_DISABLE_FUSE=1)

wait_for() {  # SECONDS COMMAND...
    local limit=$(($1 * 5))
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
# ours: the test user's processes of the installed program, one a line.
ours() {
    local pid found=1
    for pid in $(pgrep -u "$user" 2>/dev/null); do
        [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$program" ]] && { echo "$pid"; found=0; }
    done
    return $found
}
none_of_ours() { ! ours >/dev/null; }
# lit_fraction: the share of the screen that is not dark.
lit_fraction() {
    xwd -root -silent -display "$DISPLAY" >"$work/screen.xwd" || fail "no screenshot"
    convert "xwd:$work/screen.xwd" -colorspace Gray -threshold 5% -format '%[fx:mean]' info:
}
# The saved settings hold: stars on a dark sky. The stars show that frames
# are drawn (a black window would stay dark); the photograph the built-in
# defaults would show lights most of the screen. (mate-screensaver starts
# its themes with an environment of its own, so no trace file here.)
stars_shown() {
    lit=$(lit_fraction)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.0005) }'
}
check_saved_sky() {
    lit=0
    wait_for 60 stars_shown || fail "no stars on the screen (lit fraction $lit)"
    sleep 1
    lit=$(lit_fraction)
    echo "$host: lit fraction $lit"
    awk -v lit="$lit" 'BEGIN { exit !(lit < 0.15) }' || fail "a background is drawn (lit fraction $lit)"
}

case $host in
mate)
    lay /usr/share/applications/screensavers
    # The theme chosen in the preferences, in the settings file the daemon
    # reads: one theme, no lock (the test has no password to type).
    mkdir -p "$work/home/.config/glib-2.0/settings"
    cat >"$work/home/.config/glib-2.0/settings/keyfile" <<KEYFILE
[org/mate/screensaver]
mode='single'
themes=['screensavers-orinthal']
lock-enabled=false
idle-activation-enabled=false
KEYFILE
    chown -R "$user" "$work/home"
    environment+=(GSETTINGS_BACKEND=keyfile)
    # The themes as mate-screensaver's own theme manager lists them: its
    # preferences program builds its list from the same menu. The daemon's
    # debug log names every theme it looks up and the command it runs.
    : >"$work/bus"
    chown "$user" "$work/bus"
    (cd "$work/home" && exec runuser -u "$user" -- "${environment[@]}" dbus-run-session -- sh -c \
        'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0" && exec mate-screensaver --no-daemon --debug' "$work/bus") \
        >"$work/host.log" 2>&1 &
    host_pid=$!
    # mate-screensaver-command reaches the daemon on that session bus.
    wait_for 30 test -s "$work/bus" || fail "mate-screensaver did not start"
    environment+=(DBUS_SESSION_BUS_ADDRESS="$(cat "$work/bus")")
    wait_for 30 as_user mate-screensaver-command --query >/dev/null 2>&1 || fail "mate-screensaver does not answer"
    as_user mate-screensaver-command --activate >/dev/null || fail "--activate was refused"
    wait_for 60 ours >/dev/null || fail "the theme did not start orinthal"
    grep -q "Could not find information for theme" "$work/host.log" && fail "mate-screensaver does not know the theme"
    pid=$(ours | head -n 1)
    [[ $(tr '\0' ' ' <"/proc/$pid/cmdline") == "$program --saved-root " ]] ||
        fail "unexpected command: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^XSCREENSAVER_WINDOW=' || fail "no XSCREENSAVER_WINDOW given"
    check_saved_sky
    as_user mate-screensaver-command --deactivate >/dev/null || fail "--deactivate was refused"
    wait_for 20 none_of_ours || fail "orinthal did not end on --deactivate"
    ;;
xsecurelock)
    lay /usr/libexec/xsecurelock
    [[ -x /usr/libexec/xsecurelock/saver_orinthal ]] || fail "no saver module installed"
    # xsecurelock's own authentication would wait for a password; the test
    # ends it by signal, as a user's session ending would.
    (cd "$work/home" && exec runuser -u "$user" -- "${environment[@]}" XSECURELOCK_SAVER=saver_orinthal \
        XSECURELOCK_NO_COMPOSITE=1 xsecurelock) >"$work/host.log" 2>&1 &
    host_pid=$!
    wait_for 60 ours >/dev/null || fail "xsecurelock did not start orinthal"
    pid=$(ours | head -n 1)
    [[ $(tr '\0' ' ' <"/proc/$pid/cmdline") == "$program --saved-root " ]] ||
        fail "unexpected command: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    check_saved_sky
    kill -TERM "$(pgrep -u "$user" -x xsecurelock | head -n 1)" || fail "xsecurelock is not running"
    wait_for 20 none_of_ours || fail "orinthal did not end with xsecurelock"
    ;;
*)
    fail "unknown host $host"
    ;;
esac
echo PASS
