#!/usr/bin/env bash
# "orinthal --credits" prints resources/credits.txt exactly, needing no
# display; a failed write of it, of --help or of a usage error is an error,
# not a silent success.
# Usage: credits_test.sh ORINTHAL CREDITS_TXT
set -uo pipefail
program=$1
credits=$2

# shellcheck source=../support/e2e.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

output=$(mktemp)
trap 'rm -f "$output"' EXIT
env -u DISPLAY "$program" --credits >"$output" || fail "--credits exited with $?"
cmp -s "$output" "$credits" || { diff "$credits" "$output" >&2; fail "--credits differs from $credits"; }
env -u DISPLAY "$program" -credits | cmp -s - "$credits" || fail "-credits differs"
# Every text the program prints: a failed write is exit 1, whatever the
# status would have been (a usage error is otherwise 2).
if [[ -w /dev/full ]]; then
    for output in "--credits >" "--help >" "--no-such-option 2>"; do
        status=0
        eval "env -u DISPLAY \"\$program\" $output/dev/full" || status=$?
        [[ $status -eq 1 ]] || fail "$output/dev/full exited with $status, expected 1"
    done
fi
status=0
"$program" --no-such-option 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "a usage error exited with $status, expected 2"
"$program" --help | tail -n 1 | grep -q -- '--credits' || fail "--help does not end by naming --credits"
echo "ok: credits"
