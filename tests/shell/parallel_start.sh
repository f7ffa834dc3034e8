#!/usr/bin/env bash
# The start with its second thread against the serial start: the same GL
# calls with the same data, in the same order, all on the first thread, and
# the same frames, byte for byte: parallel_start.sh ORINTHAL GL_CALL_RECORDER
set -uo pipefail

saver=$1
recorder=$2
# Libraries the saver runs with under a sanitizer (see CMakeLists.txt) come first.
preload="${ORINTHAL_E2E_PRELOAD:-} $recorder"

# Both in the start of old, with every picture uploaded at set-up: how soon
# the second thread has a later picture ready moves its upload in time.
export ORINTHAL_ALL_PICTURES_AT_START=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

# The text on, with characters the text face lacks, spinning on every axis;
# a fixed seed; frames enough to see the text and the galaxies move.
shoot() {
  local name=$1 serial=$2
  env -u DISPLAY ORINTHAL_SERIAL_START="$serial" GL_CALL_LOG="$work/$name.log" LD_PRELOAD="$preload" \
    "$saver" --snapshot "$work/$name.png" --size 320x240 --frames 3 --seed 7 --number 1000 \
    --text --message $'Orinthal \xc6\x92\xe2\x80\xa0\xe2\x80\xa1\xe2\x80\xb0 %' --rotate-x --rotate-y --rotate-z \
    2>"$work/$name.stderr" || fail "$name snapshot failed: $(cat "$work/$name.stderr")"
}

shoot serial 1
shoot parallel 0

for name in serial parallel; do
  log="$work/$name.log"
  [[ -s "$log" ]] || fail "$name: nothing recorded"
  [[ $(grep -c '^glTexImage2D' "$log") -eq 12 ]] || fail "$name: expected twelve texture uploads"
  [[ $(grep -c '^glNewList' "$log") -gt 200 ]] || fail "$name: expected the font's lists"
  ! grep -q 'OFF-MAIN-THREAD' "$log" || fail "$name: GL called off the first thread: $(grep -m3 OFF-MAIN "$log")"
done

if ! cmp -s "$work/serial.log" "$work/parallel.log"; then
  diff "$work/serial.log" "$work/parallel.log" | head -20 >&2
  fail "the GL calls differ"
fi
cmp -s "$work/serial.png" "$work/parallel.png" || fail "the frames differ"
echo "ok: $(wc -l <"$work/serial.log") GL calls alike, frames alike"
