#!/usr/bin/env bash
# The full-screen saver's answers to system messages: it keeps its title,
# swallows the system commands that would start another saver or switch
# windows, and closes when its application is deactivated or power resumes.
#   e2e_saver_messages.sh <orinthal.scr> <saver_poke.exe>
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_common.sh"
scr=$1
poke=$2

delete_settings
export ORINTHAL_TRACE=$work/trace

# The saver's own account of its life goes with any failure.
e2e_before_cleanup() {
  [[ -s "$ORINTHAL_TRACE" ]] || return 0
  echo "--- trace (ticks left out):"
  grep -v '^tick ' "$ORINTHAL_TRACE"
}

start_saver() {
  start_bg saver wine "$scr" /s
  wait_window "Screen Saver" 60 >/dev/null || fail "no full-screen window"
  sleep 1
}

step "WM_SETTEXT and the swallowed system commands keep it running"
start_saver
wine "$poke" settext || fail "WM_SETTEXT"
wine "$poke" syscommands || fail "system commands"
sleep 1
has_window "Screen Saver" || fail "the saver closed"
[[ ! -s "$work/saver.rc" ]] || fail "the saver ended"

for kind in activateapp power powerbroadcast; do
  step "$kind closes it with 0"
  wine "$poke" "$kind" || fail "$kind"
  rc=$(wait_rc saver 30) || exit 1
  [[ "$rc" == 0 ]] || fail "exit code $rc after $kind"
  [[ "$kind" == powerbroadcast ]] || start_saver
done

# Any input ends it: the wheel and the side buttons as well as the others,
# posted as the system posts them, then through the X server as a user's
# mouse gives them to Wine (buttons 4 to 7 the wheel, 8 and 9 the side ones).
closed_by() {  # REASON WHAT
  local rc
  rc=$(wait_rc saver 30) || exit 1
  [[ "$rc" == 0 ]] || fail "exit code $rc after $2"
  grep -qx "close $1" "$ORINTHAL_TRACE" || fail "$2 did not close it as '$1'"
}
for run in "wheel wheel" "hwheel wheel" "xbutton button"; do
  read -r kind reason <<<"$run"
  step "a posted $kind closes it with 0"
  rm -f "$ORINTHAL_TRACE"
  start_saver
  wine "$poke" "$kind" || fail "$kind"
  closed_by "$reason" "a posted $kind"
done
for run in "4 wheel" "7 wheel" "8 button" "9 button"; do
  read -r button reason <<<"$run"
  step "X button $button closes it with 0"
  rm -f "$ORINTHAL_TRACE"
  start_bg saver wine "$scr" /s
  window=$(wait_window "Screen Saver" 60) || fail "no full-screen window"
  # Input sent before the window is shown goes elsewhere; a press lost so
  # on a busy machine is pressed again.
  wait_viewable "$window" 60 || fail "the full-screen window was never shown"
  for _ in 1 2 3 4 5; do
    xdotool click "$button"
    [[ -s "$work/saver.rc" ]] && break
    sleep 2
  done
  closed_by "$reason" "X button $button"
done
echo "PASS"
