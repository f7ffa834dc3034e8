#!/usr/bin/env bash
# Both programs tell their version, the project's, on one line with no display
# needed; a failed write of it is an error. The manual pages and --help name
# the option.
# Usage: version_test.sh ORINTHAL VERSION MAN_DIR
set -uo pipefail
program=$1
version=$2
man_dir=$3
settings_program=$(dirname "$program")/orinthal-settings

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "not a version: '$version'"
check() {  # EXPECTED COMMAND...
    local expected=$1 output status=0
    shift
    output=$(env -u DISPLAY "$@") || status=$?
    [[ $status -eq 0 ]] || fail "$* exited with $status"
    [[ $output == "$expected" ]] || fail "$* printed '$output', expected '$expected'"
}
check "orinthal $version" "$program" --version
check "orinthal $version" "$program" -version
# The saver answers before it would hand over to the dialog.
check "orinthal $version" "$program" --configure --version
check "orinthal-settings $version" "$settings_program" --version

if [[ -w /dev/full ]]; then
    for command in "$program" "$settings_program"; do
        status=0
        env -u DISPLAY "$command" --version >/dev/full || status=$?
        [[ $status -eq 1 ]] || fail "$command --version >/dev/full exited with $status, expected 1"
    done
fi

"$program" --help | grep -qE -- '^  --version ' || fail "--help does not list --version"
for page in orinthal.6 orinthal-settings.1; do
    grep -qF -- '\-\-version' "$man_dir/$page" || fail "$page does not document --version"
done
echo "ok: version"
