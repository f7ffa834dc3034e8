#!/usr/bin/env bash
# The X server that does not answer, and the one that goes away:
#   silent_server_e2e.sh ORINTHAL CASE
#
# A closing signal ends the saver by that signal while Xlib waits on a
# server that never answers (a socket that accepts and stays mute, an Xvfb
# stopped with SIGSTOP), at the connection's start and under a frame's
# present. A lost connection (the server killed, xkill on the window) ends it
# with one line of its own, the trace closed and status 1. The signal is sent
# once the saver's main thread is blocked in the display library's poll(2)
# (Xlib's waits; the saver's own loop waits in ppoll), read from
# /proc/PID/syscall. The 20 s bound on each end is a hang guard only.
set -uo pipefail

saver=$1
case_name=$2
preload=${ORINTHAL_E2E_PRELOAD:-}
here=$(dirname "${BASH_SOURCE[0]}")

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"
export ORINTHAL_TRACE="$work/trace"
saver_pid=
mute_pid=
stopped_pid=

cleanup() {
  [[ -n $stopped_pid ]] && kill -CONT "$stopped_pid" 2>/dev/null
  for pid in $saver_pid $mute_pid; do
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [[ -n ${mute_path:-} ]] && rm -f "$mute_path"
  declare -F stop_xvfb >/dev/null && stop_xvfb
  rm -rf "$work"
}
# shellcheck source=../support/on_exit.sh
source "$here/../support/on_exit.sh"
on_exit cleanup
# shellcheck source=../support/e2e.sh
source "$here/../support/e2e.sh"
# shellcheck source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
E2E_CASE=$case_name
explain_failure() {
  [[ -f $ORINTHAL_TRACE ]] && { echo "--- trace (ticks left out):"; grep -v '^tick ' "$ORINTHAL_TRACE"; }
  [[ -f $work/stderr ]] && { echo "--- saver stderr:"; cat "$work/stderr"; }
}

start_saver() {
  env LD_PRELOAD="$preload" "$saver" "$@" 2>"$work/stderr" &
  saver_pid=$!
}
# x86-64's poll(2): libxcb's wait for the server.
in_display_wait() { [[ $(cut -d' ' -f1 "/proc/$saver_pid/syscall" 2>/dev/null) == 7 ]]; }
ticks_at_least() {
  local count
  count=$(grep -c '^tick ' "$ORINTHAL_TRACE" 2>/dev/null)
  ((${count:-0} >= $1))
}
not_running() { ! kill -0 "$saver_pid" 2>/dev/null; }

# finish STATUS: the saver has ended (hang guard 20 s) with STATUS.
finish() {
  wait_until 20 not_running || fail "still running after the end was asked for"
  wait "$saver_pid"
  local status=$?
  saver_pid=
  ((status == $1)) || fail "exit status $status, expected $1"
}
last_line() { [[ $(tail -n 1 "$ORINTHAL_TRACE") == "$1" ]] || fail "the trace ends with '$(tail -n 1 "$ORINTHAL_TRACE")', not '$1'"; }

# A free display number whose socket is the mute one.
mute_display() {
  local n
  mkdir -p /tmp/.X11-unix
  for n in $(seq 150 250); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    mute_path=/tmp/.X11-unix/X$n
    python3 "$here/../support/mute_socket.py" "$mute_path" &
    mute_pid=$!
    wait_until 10 test -S "$mute_path" || fail "the mute socket did not appear"
    export DISPLAY=:$n
    return 0
  done
  fail "no free display number"
}

signal_in_wait() {
  wait_until 60 in_display_wait || fail "the saver never waited on the display"
  kill -TERM "$saver_pid"
  finish 143
}

case $case_name in
mute_at_start)
  mute_display
  start_saver --window
  signal_in_wait
  last_line "exit signal 15"
  ;;
stopped_at_start)
  start_xvfb
  kill -STOP "$XVFB_PID"
  stopped_pid=$XVFB_PID
  start_saver --window
  signal_in_wait
  ;;
stopped_mid_run)
  start_xvfb
  start_saver --window --delay 0
  wait_until 120 ticks_at_least 3 || fail "no frames"
  kill -STOP "$XVFB_PID"
  stopped_pid=$XVFB_PID
  signal_in_wait
  grep -qx 'close display silent' "$ORINTHAL_TRACE" || fail "the silent server is not in the trace"
  last_line "exit signal 15"
  ;;
server_killed|xkill)
  start_xvfb
  start_saver --window
  wait_until 120 ticks_at_least 3 || fail "no frames"
  if [[ $case_name == xkill ]]; then
    window=$(xdotool search --sync --limit 1 --class orinthal) || fail "no window found"
    xkill -id "$window" >/dev/null 2>&1 || fail "xkill failed"
  else
    kill -KILL "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
  finish 1
  [[ $(cat "$work/stderr") == "orinthal: lost the connection to the X display \"$DISPLAY\"" ]] ||
    fail "not our one line on stderr"
  [[ $(grep -v '^tick ' "$ORINTHAL_TRACE" | tail -n 3 | tr '\n' '|') == "close display lost|stop-tick|exit 1|" ]] ||
    fail "the trace is not closed"
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok: $case_name"
