# Sourced by the Wayland tests: a real compositor, headless, of the test's
# own, run as an unprivileged user (sway refuses root) with a runtime
# directory of its own (mode 0700, owned by that user), and the saver run
# as that user against it. Everything waits for what it needs to see (a
# socket, a traced line), never for a fixed time.
#
#   wayland_setup                    the work folder ($work), the user, as_user
#   start_weston W H                 weston, headless, pixman, one W x H output
#   start_sway OUTPUTS CONFIG_LINE.. sway, headless, pixman, OUTPUTS outputs
#   start_session_bus                a session bus of the test's own
#   start_mutter                     mutter, headless, two virtual monitors
#   start_kwin [SCALE]               KWin, virtual, two outputs at SCALE
#   start_saver ARGS...              the saver as the user; $saver_pid, $trace
#   wait_trace REGEX                 until a line of the trace matches
#   screenshot OUTPUT FILE.png       the output's picture (weston: its only one)
#   end_saver SIGNAL                 the saver's exit status, after SIGNAL
#
# The caller defines fail() and sets $saver (the program) first.

wayland_user=orinthal-wayland
compositor_pid=
compositor=
saver_pid=
preload=${ORINTHAL_E2E_PRELOAD:-}

wayland_cleanup() {
    if [[ -n $saver_pid ]]; then
        kill -KILL "$saver_pid" 2>/dev/null
        wait "$saver_pid" 2>/dev/null
    fi
    if [[ -n $compositor_pid ]]; then
        kill -TERM "$compositor_pid" 2>/dev/null
        wait "$compositor_pid" 2>/dev/null
    fi
    if [[ -n ${bus_pid:-} ]]; then
        kill -TERM "$bus_pid" 2>/dev/null
        wait "$bus_pid" 2>/dev/null
    fi
    [[ -n ${work:-} ]] && rm -rf "$work"
}

wayland_setup() {
    work=$(mktemp -d)
    chmod 755 "$work"
    # shellcheck source=../support/on_exit.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
    on_exit wayland_cleanup
    if [[ $(id -u) -eq 0 ]]; then
        # useradd waits for no lock: a busy /etc/passwd is retried.
        for _ in $(seq 20); do
            id "$wayland_user" >/dev/null 2>&1 && break
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$wayland_user" \
                2>/dev/null && break
            sleep 0.2
        done
        id "$wayland_user" >/dev/null 2>&1 || fail "cannot create the user $wayland_user"
        user_ids=(--reuid "$(id -u "$wayland_user")" --regid "$(id -g "$wayland_user")" --clear-groups)
    else
        wayland_user=$(id -un)
        user_ids=()
    fi
    mkdir -p "$work/run" "$work/home" "$work/shots"
    chown "$wayland_user" "$work/run" "$work/home" "$work/shots"
    chmod 700 "$work/run"
    trace=$work/home/trace
    environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
                 XDG_CONFIG_HOME="$work/home/config" ORINTHAL_TRACE="$trace"
                 ASAN_OPTIONS="${ASAN_OPTIONS:-}")
    # Under the sanitizers: the suppressions the suite gives, used silently
    # (a message of the saver's is checked as it is).
    environment+=(LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0")
}

# as_user COMMAND...: COMMAND as the test user, with the test's environment
# (and the compositor's, once it runs). as_user_exec replaces the shell with
# it (setpriv and env exec in turn), so that $! of a ( ... ) & is COMMAND's.
user_prefix() {
    if ((${#user_ids[@]})); then
        prefix=(setpriv "${user_ids[@]}" env -i "${environment[@]}")
    else
        prefix=(env -i "${environment[@]}")
    fi
}
as_user() {
    user_prefix
    "${prefix[@]}" "$@"
}
as_user_exec() {
    user_prefix
    exec "${prefix[@]}" "$@"
}

# wait_for_socket PATTERN: the compositor's socket in the runtime folder.
wait_for_socket() {
    local found
    for _ in $(seq 600); do
        found=$(cd "$work/run" && compgen -G "$1" | head -n 1)
        [[ -n $found && -S $work/run/$found ]] && { echo "$found"; return 0; }
        kill -0 "$compositor_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$work/compositor.log" >&2
    return 1
}

start_weston() {
    compositor=weston
    # No animations: the desktop's fade-in at start and a surface's on map
    # would darken what a screenshot sees while they run.
    printf '%s\n' "[shell]" "startup-animation=none" "animation=none" "close-animation=none" \
        "focus-animation=none" >"$work/weston.ini"
    chmod 644 "$work/weston.ini"
    # --debug offers the screenshooter protocol that weston-screenshooter uses.
    (cd "$work/home" && as_user_exec weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" \
        --idle-time=0 --debug --socket=wl-orinthal-60 --width="$1" --height="$2") >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_for_socket wl-orinthal-60 >/dev/null || fail "weston did not start"
    environment+=(WAYLAND_DISPLAY=wl-orinthal-60)
}

start_sway() {
    compositor=sway
    local outputs=$1
    shift
    printf '%s\n' "xwayland disable" "$@" >"$work/sway.config"
    chmod 644 "$work/sway.config"
    (cd "$work/home" && as_user_exec env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS="$outputs" sway -c "$work/sway.config") >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    local socket ipc
    socket=$(wait_for_socket 'wayland-*[0-9]') || fail "sway did not start"
    ipc=$(wait_for_socket 'sway-ipc.*.sock') || fail "sway's IPC socket did not appear"
    environment+=(WAYLAND_DISPLAY="$socket" SWAYSOCK="$work/run/$ipc")
    # The outputs are configured once sway answers on its IPC socket.
    for _ in $(seq 600); do
        as_user swaymsg -t get_outputs >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "sway does not answer on its IPC socket"
}

# start_session_bus: a session bus of the test's own, as the test user;
# the compositors and the saver started after it use it.
start_session_bus() {
    (as_user_exec dbus-daemon --session --nofork --print-address=3 --address="unix:path=$work/run/bus" \
        3>"$work/bus.address" >/dev/null 2>&1) &
    bus_pid=$!
    for _ in $(seq 600); do
        [[ -s $work/bus.address ]] && break
        sleep 0.05
    done
    [[ -s $work/bus.address ]] || fail "the session bus did not start"
    environment+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus")
}

# start_mutter: GNOME's compositor, headless, two virtual monitors, on the
# test's session bus (start_session_bus first). GIO_USE_VFS=local keeps
# GIO's virtual file system daemon, and its FUSE mount, out of the run.
start_mutter() {
    compositor=mutter
    environment+=(GIO_USE_VFS=local)
    (cd "$work/home" && as_user_exec mutter --headless --wayland --no-x11 --wayland-display=wl-orinthal-mutter \
        --virtual-monitor 1024x768 --virtual-monitor 800x600) >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_for_socket wl-orinthal-mutter >/dev/null || fail "mutter did not start"
    environment+=(WAYLAND_DISPLAY=wl-orinthal-mutter)
    for _ in $(seq 600); do
        as_user gdbus call --session --dest org.gnome.Mutter.RemoteDesktop --object-path /org/gnome/Mutter/RemoteDesktop \
            --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "mutter's remote desktop does not answer"
}

# start_kwin [SCALE]: KDE's compositor, headless (its virtual backend), two
# outputs at SCALE (default 1), on the test's session bus. The packaged binary carries a file capability
# that a container may not grant, which stops it from starting: a copy
# (without the capability) runs. Its fake-input protocol is opened to the
# test's key presser.
start_kwin() {
    compositor=kwin
    local scale=${1:-1}
    cp /usr/bin/kwin_wayland "$work/kwin_wayland" || fail "cannot copy kwin_wayland"
    environment+=(GIO_USE_VFS=local KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)
    (cd "$work/home" && as_user_exec "$work/kwin_wayland" --virtual --socket wl-orinthal-kwin --width 1024 --height 768 \
        --output-count 2 --scale "$scale" --no-lockscreen --no-global-shortcuts --no-kactivities) >"$work/compositor.log" 2>&1 &
    compositor_pid=$!
    wait_for_socket wl-orinthal-kwin >/dev/null || fail "kwin did not start"
    environment+=(WAYLAND_DISPLAY=wl-orinthal-kwin)
}

start_saver() {
    (cd "$work/home" && as_user_exec env LD_PRELOAD="$preload" "$saver" "$@") 2>"$work/stderr" &
    saver_pid=$!
}

# wait_trace REGEX: a line of the saver's trace matches, while it runs.
wait_trace() {
    for _ in $(seq 2400); do
        grep -Eq "$1" "$trace" 2>/dev/null && return 0
        kill -0 "$saver_pid" 2>/dev/null || break
        sleep 0.05
    done
    grep -Eq "$1" "$trace" 2>/dev/null || fail "no line /$1/ in the trace: $(grep -v '^tick' "$trace" 2>/dev/null | tr '\n' '|')"
}

# ticks_after COUNT: COUNT more ticks than now (frames drawn meanwhile).
ticks_after() {
    local now
    now=$(grep -c '^tick ' "$trace")
    wait_trace "^tick $((now + $1))( |$)"
}

screenshot() {
    local output=$1 file=$2
    rm -f "$work/shots/"*.png
    if [[ $compositor == weston ]]; then
        (cd "$work/shots" && as_user weston-screenshooter) >>"$work/compositor.log" 2>&1 ||
            fail "weston-screenshooter failed"
        mv "$work/shots/"wayland-screenshot-*.png "$file" || fail "no screenshot"
    else
        as_user grim -o "$output" "$work/shots/shot.png" || fail "grim -o $output failed"
        mv "$work/shots/shot.png" "$file"
    fi
}

end_saver() {
    kill "-$1" "$saver_pid" 2>/dev/null
    wait "$saver_pid"
    local status=$?
    saver_pid=
    return $status
}
