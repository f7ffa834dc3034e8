#!/usr/bin/env bash
# The one way the tests and the benchmarks start a private Xvfb: it picks a
# free display number itself (-displayfd), so parallel runs never collide.
# Arguments after the command go to Xvfb; without a -screen, one screen of
# 1024 x 768 x 24.
#
# Sourced:  start_xvfb [Xvfb args]   start it as this shell's child; exports
#                                     DISPLAY, sets XVFB_PID; exits 1 on failure
#           stop_xvfb                 end it (only it, by id)
# Run:      xvfb.sh run COMMAND...    COMMAND against a server of its own, then
#                                     its status; XVFB_SCREENS=N gives N screens
#                                     of 1280 x 1024, XVFB_ARGS more arguments
#           xvfb.sh start DIR [args]  a server in its own session that outlives
#                                     this script; prints ":N", keeps its id in
#                                     DIR/xvfb.pid and its log in DIR/xvfb.log
#           xvfb.sh stop DIR          end the server DIR/xvfb.pid names

# _xvfb_arguments ARGS...: the Xvfb command line into _xvfb_command.
_xvfb_arguments() {
    local arg has_screen=
    for arg in "$@"; do
        if [[ $arg == -screen ]]; then has_screen=1; fi
    done
    _xvfb_command=(Xvfb -displayfd 3)
    if [[ -z $has_screen ]]; then _xvfb_command+=(-screen 0 1024x768x24); fi
    _xvfb_command+=(-nolisten tcp "$@")
}

# _xvfb_wait DIR PID: waits up to 10 s for the display number Xvfb writes once
# it accepts connections; prints ":N", or the log and fails.
_xvfb_wait() {
    local dir=$1 pid=$2
    for _ in $(seq 200); do
        if grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; then break; fi
        if ! kill -0 "$pid" 2>/dev/null; then break; fi
        sleep 0.05
    done
    if ! grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; then
        echo "FAIL: Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2 2>/dev/null
        return 1
    fi
    echo ":$(head -n 1 "$dir/display")"
}

# _xvfb_gone PID: true once the process has ended (a zombie counts as ended).
_xvfb_gone() {
    [[ ! -d /proc/$1 ]] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

start_xvfb() {
    _xvfb_dir=$(mktemp -d)
    _xvfb_arguments "$@"
    "${_xvfb_command[@]}" 3>"$_xvfb_dir/display" 2>"$_xvfb_dir/xvfb.log" &
    XVFB_PID=$!
    local display
    if ! display=$(_xvfb_wait "$_xvfb_dir" "$XVFB_PID"); then
        stop_xvfb
        exit 1
    fi
    export DISPLAY=$display
}

stop_xvfb() {
    if [[ -n ${XVFB_PID:-} ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
    if [[ -n ${_xvfb_dir:-} ]]; then
        rm -rf "$_xvfb_dir"
        _xvfb_dir=
    fi
}

_xvfb_start_detached() {
    local dir=$1
    shift
    mkdir -p "$dir"
    : >"$dir/display"
    _xvfb_arguments "$@"
    setsid "${_xvfb_command[@]}" 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    if ! _xvfb_wait "$dir" "$(cat "$dir/xvfb.pid")"; then
        _xvfb_stop_detached "$dir"
        exit 1
    fi
}

# Ends the Xvfb the directory names, and only if it still is an Xvfb.
_xvfb_stop_detached() {
    local dir=$1 pid
    [[ -f $dir/xvfb.pid ]] || return 0
    pid=$(cat "$dir/xvfb.pid")
    if [[ -n $pid && -r /proc/$pid/cmdline ]] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q '^Xvfb '; then
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do
            if _xvfb_gone "$pid"; then break; fi
            sleep 0.1
        done
    fi
    rm -f "$dir/xvfb.pid" "$dir/display"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -uo pipefail
    command=${1:?usage: xvfb.sh run COMMAND... | start DIR [Xvfb args] | stop DIR}
    shift
    case "$command" in
        run)
            screens=()
            for ((screen = 0; screen < ${XVFB_SCREENS:-1}; screen++)); do
                screens+=(-screen "$screen" 1280x1024x24)
            done
            trap stop_xvfb EXIT
            # shellcheck disable=SC2086
            start_xvfb "${screens[@]}" -noreset ${XVFB_ARGS:-}
            "$@"
            exit $?
            ;;
        start) _xvfb_start_detached "$@" ;;
        stop) _xvfb_stop_detached "${1:?state dir missing}" ;;
        *)
            echo "xvfb.sh: unknown command $command" >&2
            exit 2
            ;;
    esac
fi
