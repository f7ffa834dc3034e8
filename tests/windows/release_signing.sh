#!/usr/bin/env bash
# Signing the release: the build's module and installer carry no signature;
# signed with a throwaway self-signed certificate by the release's own step
# (cmake/authenticode_sign.cmake) each verifies against that certificate and
# the module's security directory is filled; scripts/release refuses a
# certificate it cannot read before it builds anything.
#   release_signing.sh <orinthal.scr> <installer> <source tree> <objdump>
set -uo pipefail
scr=$1 msi=$2 top=$3 objdump=$4
source "$top/tests/support/e2e.sh"
work=$(mktemp -d /tmp/orinthal-signing.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The size of the PE security directory (the Authenticode signature).
security_size() {
  "$objdump" -p "$1" | awk '/Security Directory/ { print $4; exit }'
}

step "the unsigned release"
for file in "$scr" "$msi"; do
  osslsigncode verify -in "$file" >"$work/verify.out" 2>&1 && fail "$(basename "$file") verifies without a signature"
done
[[ "$(security_size "$scr")" == 00000000 ]] || fail "the unsigned module has a security directory"

step "signed with a throwaway certificate"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Orinthal test signing" -addext "extendedKeyUsage=codeSigning" >"$work/openssl.out" 2>&1 ||
  { cat "$work/openssl.out" >&2; fail "openssl could not make a certificate"; }
for name in orinthal.scr release.msi; do
  source_file=$scr
  [[ "$name" == *.msi ]] && source_file=$msi
  cmake -DCERT="$work/cert.pem" -DKEY="$work/key.pem" -DUNSIGNED="$source_file" -DSIGNED="$work/$name" \
    -P "$top/cmake/authenticode_sign.cmake" >"$work/sign.out" 2>&1 || { cat "$work/sign.out" >&2; fail "signing $name"; }
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/$name" >"$work/verify.out" 2>&1 ||
    { cat "$work/verify.out" >&2; fail "$name does not verify"; }
  grep -q "Subject: /CN=Orinthal test signing" "$work/verify.out" || grep -q "CN=Orinthal test signing" "$work/verify.out" ||
    fail "$name is not signed by the test certificate"
  grep -q "Signature verification: ok" "$work/verify.out" || { cat "$work/verify.out" >&2; fail "$name: no good signature"; }
done
size=$(security_size "$work/orinthal.scr")
[[ -n "$size" && "$size" != 00000000 ]] || fail "the signed module's security directory is empty"
# A signature that does not match the bytes is told.
cp "$work/orinthal.scr" "$work/tampered.scr"
printf '\x90' | dd of="$work/tampered.scr" bs=1 seek=1024 conv=notrunc status=none
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.scr" >"$work/verify.out" 2>&1 &&
  fail "a changed module still verifies"

step "scripts/release refuses a certificate it cannot read"
"$top/scripts/release" --cert "$work/missing.pem" --key "$work/key.pem" >"$work/release.out" 2>&1
rc=$?
[[ "$rc" == 2 ]] && grep -q "readable certificate and key" "$work/release.out" ||
  { cat "$work/release.out" >&2; fail "scripts/release with a missing certificate ended with $rc"; }
echo "PASS"
