#!/usr/bin/env bash
# The flying text in other scripts, drawn headless: scripts_e2e.sh ORINTHAL GL_CALL_RECORDER
# Each message's frame differs from the same message as question marks, as
# blanks and as Windows-1252 mojibake; a Windows-1252 message keeps the code
# lists (one list block of 256, the bytes called through them, no line list).
set -uo pipefail

saver=$1
recorder=$2
preload="${ORINTHAL_E2E_PRELOAD:-} $recorder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

# Each shot is named by its message (called in a subshell, so no counter).
shoot() {
  local n
  n=$(printf '%s' "$1" | md5sum | cut -c1-12)
  env -u DISPLAY GL_CALL_LOG="$work/$n.log" LD_PRELOAD="$preload" \
    "$saver" --snapshot "$work/$n.png" --size 240x180 --frames 2 --seed 7 --number 1000 --no-background \
    --text --no-rotate-x --no-rotate-y --no-rotate-z --message "$1" 2>"$work/$n.err" ||
    fail "snapshot of '$1' failed: $(cat "$work/$n.err")"
  echo "$work/$n"
}

# message, its mojibake (UTF-8 bytes read as Windows-1252)
check() {
  local message=$1 mojibake=$2
  local shot marks blanks garbled
  shot=$(shoot "$message")
  marks=$(shoot "$(sed 's/[^ ]/?/g' <<<"$message")")
  blanks=$(shoot "$(sed 's/[^ ]/ /g' <<<"$message")")
  garbled=$(shoot "$mojibake")
  for other in "$marks" "$blanks" "$garbled"; do
    ! cmp -s "$shot.png" "$other.png" || fail "'$message' draws like $(basename "$other")"
  done
  grep -q '^glGenLists(1)' "$shot.log" || fail "'$message': no list of its own"
}

check "Привет мир" "ÐŸÑ€Ð¸Ð²ÐµÑ‚ Ð¼Ð¸Ñ€"
check "Γειά σου" "Î“ÎµÎ¹Î¬ ÏƒÎ¿Ï…"
check "こんにちは" "ã“ã‚“ã«ã¡ã¯"
check "مرحبا" "Ù…Ø±Ø­Ø¨Ø§"

western=$(shoot "Orinthal ƒ†‡‰ € %")
grep -q '^glGenLists(256)' "$western.log" || fail "Windows-1252: the code lists are not made"
! grep -q '^glGenLists(1)' "$western.log" || fail "Windows-1252: a line list was made"
grep -q '^glCallLists(17, 0x1401' "$western.log" || fail "Windows-1252: not drawn byte by byte"
echo "ok"
