#!/usr/bin/env bash
# "orinthal --credits" prints resources/credits.txt exactly, needing no
# display; a failed write is an error, not a silent success.
# Usage: credits_test.sh ORINTHAL CREDITS_TXT
set -uo pipefail
program=$1
credits=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

output=$(mktemp)
trap 'rm -f "$output"' EXIT
env -u DISPLAY "$program" --credits >"$output" || fail "--credits exited with $?"
cmp -s "$output" "$credits" || { diff "$credits" "$output" >&2; fail "--credits differs from $credits"; }
env -u DISPLAY "$program" -credits | cmp -s - "$credits" || fail "-credits differs"
if [[ -w /dev/full ]]; then
    env -u DISPLAY "$program" --credits >/dev/full 2>/dev/null && fail "a failed write still exited with 0"
fi
"$program" --help | tail -n 1 | grep -q -- '--credits' || fail "--help does not end by naming --credits"
echo "ok: credits"
