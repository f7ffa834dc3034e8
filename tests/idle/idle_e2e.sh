#!/usr/bin/env bash
# The idle watcher, "orinthal --idle", on real desktops, headless, as an
# unprivileged user: each source shows the whole cycle (nothing while the
# session is in use, the scene on every output once it has been idle for
# the delay, a key ends it, it comes back after the next idle period), and
# the desktop is honoured (an inhibitor holds it off, locking ends it).
#   idle_e2e.sh ORINTHAL CASE [REMOTE_KEYS FAKE_INPUT_KEYS FAKE_SESSION_MANAGER]
set -uo pipefail

saver=$1
case_name=$2
remote_keys=${3:-}
fake_input_keys=${4:-}
fake_session_manager=${5:-}

fail() {
    echo "FAIL ($case_name): $*" >&2
    for log in stderr compositor.log home/trace xscreensaver.log; do
        [[ -f $work/$log ]] && { echo "--- $log (tail):" >&2; grep -v '^tick' "$work/$log" | tail -n 30 >&2; }
    done
    exit 1
}

here=$(dirname "$0")
source "$here/../wayland/compositor.sh"
source "$here/../support/xvfb.sh"
source "$here/../support/xscreensaver_resources.sh"
wayland_setup
# The watcher ends first, by its signal, so that it ends its saver; then
# the compositor with the session bus, and the X server.
idle_cleanup() {
    [[ -n ${typist:-} ]] && kill "$typist" 2>/dev/null
    if [[ -n $saver_pid ]]; then
        kill -TERM "$saver_pid" 2>/dev/null
        wait "$saver_pid" 2>/dev/null
        saver_pid=
    fi
    wayland_cleanup
    [[ -n ${daemon_pid:-} ]] && kill "$daemon_pid" 2>/dev/null
    stop_xvfb
}
on_exit idle_cleanup

# count REGEX: the trace's lines that match.
count() {
    cat "$trace" 2>/dev/null | grep -Ec "$1"
}

# wait_count REGEX N: until N lines of the trace match.
wait_count() {
    for _ in $(seq 1200); do
        (($(count "$1") >= $2)) && return 0
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "not $2 lines /$1/ in the trace"
}

# first_line_names SOURCE: the watcher's first trace line names its source.
first_line_names() {
    wait_trace '^idle-source '
    [[ $(head -n 1 "$trace") == "idle-source $1" ]] || fail "first trace line: $(head -n 1 "$trace"), not the source $1"
}

# type_until REGEX N KEYS_COMMAND...: presses keys (KEYS_COMMAND, a
# command that keeps pressing) until N lines match, then stops it.
type_until() {
    local regex=$1 wanted=$2
    shift 2
    (cd "$work/home" && as_user_exec "$@") >/dev/null 2>&1 &
    typist=$!
    wait_count "$regex" "$wanted"
    kill "$typist" 2>/dev/null
    wait "$typist" 2>/dev/null
    typist=
}

# A key every half second, for as long as it takes (a key typed before the
# saver has bound the keyboard reaches no one), into keys_command: wtype's
# virtual keyboard, or mutter's remote desktop (evdev key 1 is Escape).
wtype_keys() {
    local presses=()
    for _ in $(seq 600); do presses+=(-s 500 -k Escape); done
    keys_command=(wtype "${presses[@]}")
}
remote_desktop_keys() {
    keys_command=("$remote_keys" 1 500 0)
}
fake_input_keys() {
    keys_command=("$fake_input_keys" 1 500 0)
}

# store_idle START MINUTES: the watcher's stored values, the file replaced
# whole as the settings program replaces it.
store_idle() {
    mkdir -p "$work/home/config/orinthal"
    printf '[IdleStart]\nType=REG_DWORD\nLength=4\nData=%s\n[IdleMinutes]\nType=REG_DWORD\nLength=4\nData=%s\n' \
        "$1" "$2" >"$work/home/settings.new"
    chown -R "$wayland_user" "$work/home/config" "$work/home/settings.new"
    mv "$work/home/settings.new" "$work/home/config/orinthal/settings"
}

# cycle_on_wayland OUTPUT...: the whole cycle with the watcher already
# started, keys from keys_command; the scene on each OUTPUT, twice.
cycle_on_wayland() {
    local output
    wait_count '^saver-start$' 1
    [[ $(grep -m1 -nE '^(idle|saver-start)$' "$trace") == *:idle ]] || fail "the saver started before the idle report"
    for output in "$@"; do wait_count "^shown $output " 1; done
    type_until '^saver-ended 0$' 1 "${keys_command[@]}"
    grep -q '^close key$' "$trace" || fail "the saver was not ended by the key"
    wait_count '^saver-start$' 2
    for output in "$@"; do wait_count "^shown $output " 2; done
}

case $case_name in
sway_cycle)
    # sway 1.7 offers org_kde_kwin_idle; two outputs, each with its scene.
    start_sway 2
    start_saver --idle --idle-after 2
    first_line_names org_kde_kwin_idle
    wait_trace '^watch 2$'
    wtype_keys
    cycle_on_wayland HEADLESS-1 HEADLESS-2
    end_saver TERM || true
    wait_count '^exit 0$' 1 2>/dev/null || grep -q '^exit 0$' "$trace" || fail "the watcher did not end cleanly"
    # The running saver ended with the watcher.
    (($(count '^close signal$') >= 2)) || fail "the saver did not end with the watcher"
    ;;
sway_activity_holds_it_off)
    # While the session is in use no saver starts: a key every quarter of a
    # second, from before the watcher starts until ten seconds on, against a
    # delay of five. Once the keys stop, the saver comes.
    start_sway 1
    presses=()
    for _ in $(seq 40); do presses+=(-s 250 -k Shift_L); done
    (cd "$work/home" && as_user_exec wtype "${presses[@]}") >/dev/null 2>&1 &
    typist=$!
    for _ in $(seq 600); do
        as_user swaymsg -t get_inputs 2>/dev/null | grep -q '"type": "keyboard"' && break
        sleep 0.05
    done
    start_saver --idle --idle-after 5
    wait_trace '^watch 5$'
    wait "$typist" || fail "wtype failed"
    typist=
    (($(count '^(idle|saver-start)$') == 0)) || fail "the saver started while keys were being pressed"
    wait_count '^saver-start$' 1
    wait_trace '^shown HEADLESS-1 '
    ;;
sway_inhibitor)
    # A window that holds an idle inhibitor (sway's inhibit_idle on it)
    # keeps the saver off; once it lets go, the saver comes.
    start_sway 1
    (cd "$work/home" && as_user_exec env ORINTHAL_TRACE="$work/home/window-trace" "$saver" --window --size 320x240) \
        >/dev/null 2>&1 &
    window_pid=$!
    for _ in $(seq 2400); do
        grep -q '^shown window' "$work/home/window-trace" 2>/dev/null && break
        sleep 0.05
    done
    as_user swaymsg '[app_id=orinthal] inhibit_idle open' >/dev/null || fail "swaymsg inhibit_idle open"
    start_saver --idle --idle-after 1
    wait_trace '^watch 1$'
    # Several delays pass: nothing may start meanwhile.
    sleep 4
    (($(count '^(idle|saver-start)$') == 0)) || fail "the saver started under the inhibitor"
    as_user swaymsg '[app_id=orinthal] inhibit_idle none' >/dev/null || fail "swaymsg inhibit_idle none"
    wait_count '^saver-start$' 1
    wait_trace '^shown HEADLESS-1 '
    kill "$window_pid" 2>/dev/null
    ;;
sway_lock_ends_it)
    # The desktop's screen saver says the session locked: the running saver
    # ends with no key; after unlocking the cycle goes on.
    start_sway 1
    start_session_bus
    start_saver --idle --idle-after 1
    wait_count '^saver-start$' 1
    wait_trace '^shown HEADLESS-1 '
    as_user gdbus emit --session --object-path /org/freedesktop/ScreenSaver \
        --signal org.freedesktop.ScreenSaver.ActiveChanged true >/dev/null || fail "gdbus emit"
    wait_count '^saver-ended 143$' 1
    as_user gdbus emit --session --object-path /org/freedesktop/ScreenSaver \
        --signal org.freedesktop.ScreenSaver.ActiveChanged false >/dev/null || fail "gdbus emit"
    wait_trace '^unlocked$'
    # Back at the desk and away again: the next saver.
    as_user wtype -k Shift_L >/dev/null 2>&1
    wait_count '^saver-start$' 2
    wait_count '^shown HEADLESS-1 ' 2
    ;;
settings_followed)
    # The stored switch and delay are followed without a restart.
    start_sway 1
    store_idle 0 5
    start_saver --idle --idle-after 1
    wait_trace '^watch 0$'
    store_idle 1 5
    wait_trace '^watch 1$'
    wait_count '^saver-start$' 1
    end_saver TERM
    : >"$trace"
    start_saver --idle
    wait_trace '^watch 300$'
    store_idle 1 7
    wait_trace '^watch 420$'
    store_idle 0 7
    wait_trace '^watch 0$'
    ;;
no_source)
    # Nothing to watch: one line and status 1. weston offers neither idle
    # protocol; no X display, no session bus.
    start_weston 640 480
    while IFS='|' read -r variables words; do
        # shellcheck disable=SC2086
        as_user env $variables LD_PRELOAD="$preload" "$saver" --idle >"$work/out" 2>"$work/stderr"
        got=$?
        ((got == 1)) || fail "$variables: status $got, not 1"
        [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "$variables: not one line: $(cat "$work/stderr")"
        grep -q -- "$words" "$work/stderr" || fail "$variables: no \"$words\" in: $(cat "$work/stderr")"
    done <<'EOF2'
DISPLAY=|--idle found nothing to tell it when the session is idle
WAYLAND_DISPLAY=wl-nowhere DISPLAY=:nowhere|--idle found nothing to tell it when the session is idle
EOF2
    ;;
xvfb_cycle)
    # X11 with no saver host: the server's idle time. The saver's window
    # covers the whole screen (each monitor then gets its scene, as the
    # monitor tests show); xdotool's keys end it.
    start_xvfb -ac -screen 0 1600x600x24
    environment+=(DISPLAY="$DISPLAY")
    start_saver --idle --idle-after 2
    first_line_names x11_idletime
    wait_count '^saver-start$' 1
    wait_trace '^create 1600x600$'
    wait_count '^tick ' 1
    keys=()
    for _ in $(seq 600); do keys+=(key Escape sleep 0.5); done
    type_until '^saver-ended 0$' 1 xdotool "${keys[@]}"
    wait_count '^saver-start$' 2
    wait_count '^create 1600x600$' 2
    ;;
xvfb_host_refused)
    # xscreensaver already runs: the watcher refuses in one line.
    start_xvfb -ac
    environment+=(DISPLAY="$DISPLAY")
    write_xscreensaver_resources "$work/home/.xscreensaver" "GL: $saver --root \\n\\"
    chown "$wayland_user" "$work/home/.xscreensaver"
    (cd "$work/home" && as_user_exec xscreensaver --no-splash) >"$work/xscreensaver.log" 2>&1 &
    daemon_pid=$!
    for _ in $(seq 600); do
        as_user xscreensaver-command -time >/dev/null 2>&1 && break
        sleep 0.2
    done
    as_user env LD_PRELOAD="$preload" "$saver" --idle >"$work/out" 2>"$work/stderr"
    got=$?
    ((got == 1)) || fail "status $got, not 1"
    [[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "not one line: $(cat "$work/stderr")"
    grep -q 'xscreensaver already starts screen savers' "$work/stderr" || fail "no refusal: $(cat "$work/stderr")"
    ;;
mutter_cycle)
    # GNOME: mutter's idle monitor on the session bus, keys through its
    # remote desktop; a scene on each virtual monitor.
    start_session_bus
    start_mutter
    # What the watcher asks of the bus: gnome-shell (not run here) is told
    # to close its overview before each saver starts.
    (as_user_exec dbus-monitor --session "type='method_call',member='Set',path='/org/gnome/Shell'") \
        >"$work/bus.log" 2>&1 &
    monitor=$!
    start_saver --idle --idle-after 2
    first_line_names org.gnome.Mutter.IdleMonitor
    wait_trace '^watch 2$'
    remote_desktop_keys
    cycle_on_wayland Meta-0 Meta-1
    kill "$monitor"
    grep -q 'string "OverviewActive"' "$work/bus.log" || fail "the overview was not asked to close"
    ;;
mutter_inhibitor_and_lock)
    # GNOME: the session manager's idle inhibitor holds the saver off (mutter
    # 43's idle monitor reports no idle meanwhile; the watcher would not
    # start one if it did); GNOME's shield coming up ends the running saver.
    start_session_bus
    start_mutter
    mkfifo "$work/inhibit"
    chown "$wayland_user" "$work/inhibit"
    (as_user_exec "$fake_session_manager" <"$work/inhibit" >"$work/manager.out" 2>&1) &
    exec 7>"$work/inhibit"
    for _ in $(seq 600); do
        grep -q '^ready$' "$work/manager.out" && break
        sleep 0.05
    done
    echo 8 >&7
    start_saver --idle --idle-after 1
    wait_trace '^inhibited$'
    wait_trace '^watch 1$'
    # Several delays pass: nothing may start meanwhile.
    sleep 4
    (($(count '^saver-start$') == 0)) || fail "the saver started under the inhibitor"
    echo 0 >&7
    wait_trace '^not-inhibited$'
    # In use again and away: the next idle period starts it.
    as_user "$remote_keys" 42 0 1 >/dev/null || fail "remote_keys"
    wait_count '^saver-start$' 1
    wait_trace '^shown Meta-0 '
    as_user gdbus emit --session --object-path /org/gnome/ScreenSaver \
        --signal org.gnome.ScreenSaver.ActiveChanged true >/dev/null || fail "gdbus emit"
    wait_count '^saver-ended 143$' 1
    exec 7>&-
    ;;
kwin_cycle)
    # KDE Plasma: KWin's ext_idle_notifier_v1; keys through its fake input.
    start_session_bus
    start_kwin
    start_saver --idle --idle-after 2
    first_line_names ext_idle_notifier_v1
    wait_trace '^watch 2$'
    fake_input_keys
    cycle_on_wayland Virtual-0 Virtual-1
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
