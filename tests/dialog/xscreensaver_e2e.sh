#!/usr/bin/env bash
# The real xscreensaver daemon runs Orinthal: under a private Xvfb, with a
# scratch HOME whose ~/.xscreensaver lists only Orinthal. xscreensaver does
# not launch hacks as root, so the daemon and xscreensaver-command run as an
# unprivileged user (created when missing).
# Usage: xscreensaver_e2e.sh ORINTHAL
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb.sh"
source "$here/../support/xscreensaver_resources.sh"
source "$here/../support/e2e.sh"
user=orinthal-e2e

explain_failure() {
    local log
    for log in xscreensaver.log trace; do
        [[ -f $work/$log ]] && { echo "--- $log (tail):"; tail -n 30 "$work/$log"; }
    done
    return 0
}

if [[ $(id -u) -eq 0 ]]; then
    if ! id "$user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
            id "$user" >/dev/null 2>&1 || fail "cannot create the user $user"
    fi
    as_user() { runuser -u "$user" -- "$@"; }
else
    # Not root: xscreensaver runs hacks for the current user as it is.
    user=$(id -un)
    as_user() { "$@"; }
fi

work=$(mktemp -d)
daemon_pid=
cleanup() {
    if [[ -n $daemon_pid ]]; then
        as_user env DISPLAY="$DISPLAY" HOME="$work/home" xscreensaver-command -exit >/dev/null 2>&1 || true
        sleep 0.5
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
    fi
    # Anything of ours still running as the test user (by process id only).
    for pid in $(pgrep -u "$user" -f "$work/" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    stop_xvfb
    rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
on_exit cleanup

# The build tree may not be readable by the test user: run a copy.
chmod 755 "$work"
install -m 755 "$program" "$work/orinthal"
mkdir -p "$work/home"
write_xscreensaver_resources "$work/home/.xscreensaver" "GL: $work/orinthal --root \\n\\"
: >"$work/trace"
: >"$work/xscreensaver.log"
chown -R "$user" "$work/home" "$work/trace" "$work/xscreensaver.log" 2>/dev/null || true

start_xvfb -ac  # the test user may connect

environment=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY"
    ORINTHAL_TRACE="$work/trace" XDG_CONFIG_HOME="$work/home/.config"
    LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}")
command() { as_user "${environment[@]}" xscreensaver-command "$@"; }

# The bounds below only end waits that would never succeed: under the
# sanitizers on a loaded machine every step takes many times its usual time.
start_xscreensaver "$work" 120 "${environment[@]}" || fail "the daemon does not answer"

# --- activate: Orinthal draws into xscreensaver's window
command -activate >/dev/null || fail "-activate was refused"
hack=
hack_started() { hack=$(pgrep -u "$user" -f "^$work/orinthal --root" | head -n 1) && [[ -n $hack ]]; }
wait_until 120 hack_started || fail "xscreensaver did not start orinthal"
twenty_frames() {
    grep -q '^tick 20$' "$work/trace" && return 0
    kill -0 "$hack" 2>/dev/null || fail "orinthal ended early"
    return 1
}
wait_until 300 twenty_frames || fail "orinthal does not draw frames"
grep -q "XSCREENSAVER_WINDOW\|create " "$work/trace" || true

xwd -root -silent -display "$DISPLAY" >"$work/screen.xwd" || fail "no screenshot"
brightness=$(convert "xwd:$work/screen.xwd" -colorspace Gray -format '%[fx:mean]' info:)
lit=$(convert "xwd:$work/screen.xwd" -colorspace Gray -threshold 5% -format '%[fx:mean]' info:)
echo "screen: mean brightness $brightness, lit fraction $lit"
awk -v lit="$lit" 'BEGIN { exit !(lit > 0.05) }' || fail "the screen is black (lit fraction $lit)"

# --- deactivate: a clean end on SIGTERM
command -deactivate >/dev/null || fail "-deactivate was refused"
hack_ended() { ! kill -0 "$hack" 2>/dev/null; }
wait_until 120 hack_ended || fail "orinthal still runs after -deactivate"
pgrep -u "$user" -f "^$work/orinthal" >/dev/null && fail "a leftover orinthal process"
# xscreensaver sends SIGTERM and takes its window away at about the same
# time: either may be seen first, and the program then ends by the signal.
grep -Eq '^close (signal|destroyed)$' "$work/trace" || fail "orinthal did not close on the signal"
[[ $(tail -n 1 "$work/trace") == "exit signal 15" ]] || fail "orinthal did not end by SIGTERM"
find "$work" -name 'core*' | grep -q . && fail "a core file was left"
grep -Eiq 'orinthal.*(abnormal|crash|signal [0-9]|core)' "$work/xscreensaver.log" && fail "xscreensaver saw a bad exit"
echo PASS
