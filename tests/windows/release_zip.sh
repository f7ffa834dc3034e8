#!/usr/bin/env bash
# The Windows release archive as a user unpacks it: exactly the module, the
# licence, the credits and the read-me; the text files with CR LF; the module
# the very bytes of the build's stripped orinthal.scr; the credits the whole
# of resources/credits.txt.
#   release_zip.sh <zip> <orinthal.scr> <objdump> <source tree>
set -uo pipefail
zip=$1 scr=$2 objdump=$3 top=$4
work=$(mktemp -d /tmp/orinthal-release.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[[ "$(basename "$zip")" =~ ^orinthal-[0-9]+\.[0-9]+\.[0-9]+-windows\.zip$ ]] || fail "archive name $(basename "$zip")"
unzip -tq "$zip" >/dev/null || fail "unzip -t finds the archive damaged"
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[[ "$listed" == "CREDITS.txt LICENSE README.txt orinthal.scr " ]] || fail "archive holds: $listed"
unzip -q "$zip" -d "$work" || fail "unzip failed"

cmp -s "$work/orinthal.scr" "$scr" || fail "orinthal.scr differs from the build's module"
sections=$("$objdump" -h "$work/orinthal.scr")
grep -q '\.debug_' <<<"$sections" && fail "orinthal.scr still has debug sections"
grep -q '\.text' <<<"$sections" || fail "objdump cannot read orinthal.scr"

for text in LICENSE CREDITS.txt README.txt; do
  file=$work/$text
  [[ -s "$file" ]] || { fail "$text is empty"; continue; }
  lines=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  [[ "$lines" -gt 0 && "$lines" == "$crlf" ]] || fail "$text: $crlf of $lines lines end in CR LF"
  grep -q $'\r\r' "$file" && fail "$text has a doubled CR"
done
cmp -s <(tr -d '\r' <"$work/CREDITS.txt") "$top/resources/credits.txt" || fail "CREDITS.txt is not resources/credits.txt"
cmp -s <(tr -d '\r' <"$work/LICENSE") "$top/LICENSE" || fail "LICENSE is not the project's LICENSE"
for credit in "HG731GZ, CC BY 3.0" "ESO/Digitized Sky Survey 2, CC BY 4.0" "https://creativecommons.org/licenses/by/4.0/"; do
  grep -qF "$credit" "$work/CREDITS.txt" || fail "CREDITS.txt lacks $credit"
done
for topic in "Install" "Configure" "Uninstall" 'HKEY_CURRENT_USER\Software\Orinthal' "System32" "Orinthal v1.00" \
             "msiexec /i" "msiexec /x" "SELECTSCREENSAVER=0" "leaves your settings"; do
  grep -qF "$topic" "$work/README.txt" || fail "README.txt says nothing of $topic"
done

((failures == 0)) && echo "PASS: $(unzip -Z1 "$zip" | tr '\n' ' ')"
exit $((failures > 0))
