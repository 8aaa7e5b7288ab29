#!/usr/bin/env bash
# The signing path with a throwaway self-signed certificate made here: tools/sign.sh on the
# program files, and makensis with its finalize step on the installer; osslsigncode verifies.
#   SignTest.sh <build folder> <source folder> <makensis command and arguments, without OUTFILE>...
set -euo pipefail
build=$1 source=$2
shift 2
work=$build/release/sign-test
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=Quorvant test signer" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null
openssl pkcs12 -export -out cert.pfx -inkey key.pem -in cert.pem -passout pass:'throw away' 2>/dev/null

files=(Quorvant.exe KxBringWindow.exe basswma.dll bassflac.dll)
for f in "${files[@]}"; do cp "$build/bin/$f" .; done
cp "$build/release/QuorvantPortable.exe" .
files+=(QuorvantPortable.exe)

# Without a certificate nothing changes.
cp KxBringWindow.exe unsigned.exe
env -u QUORVANT_SIGN_CERT bash "$source/tools/sign.sh" unsigned.exe
cmp -s unsigned.exe KxBringWindow.exe || fail "signed without a certificate"
osslsigncode verify -in unsigned.exe >/dev/null 2>&1 && fail "an unsigned file passes verification"

export QUORVANT_SIGN_CERT=$work/cert.pfx QUORVANT_SIGN_PASSWORD='throw away'
bash "$source/tools/sign.sh" "${files[@]}"
"$@" -DOUTFILE="$work/setup.exe" "$source/packaging/Quorvant.nsi" >/dev/null
for f in "${files[@]}" setup.exe; do
    osslsigncode verify -CAfile cert.pem -in "$f" >"$f.verify" 2>&1 || { cat "$f.verify"; fail "$f: not verified"; }
    grep -q "Signature verification: ok" "$f.verify" || { cat "$f.verify"; fail "$f: no good signature"; }
    grep -q "Quorvant test signer" "$f.verify" || fail "$f: signed by someone else"
done

# A wrong password fails the build step instead of leaving the file unsigned in silence.
cp "$build/bin/KxBringWindow.exe" wrong.exe
QUORVANT_SIGN_PASSWORD=wrong bash "$source/tools/sign.sh" wrong.exe 2>/dev/null && fail "a wrong password passed"
echo "signed and verified: ${files[*]} setup.exe"
