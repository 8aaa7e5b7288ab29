#!/usr/bin/env bash
# Gives each named file an Authenticode signature, in place, when a code-signing certificate is
# given through the environment; without one it does nothing (the build says once that it is
# unsigned). The password never appears on a command line.
#
#   QUORVANT_SIGN_CERT       PKCS#12 file (.pfx/.p12) holding the certificate and its private key
#   QUORVANT_SIGN_PASSWORD   its password (may be empty)
#   QUORVANT_SIGN_TIMESTAMP  optional time-stamping server address
set -euo pipefail
[ -n "${QUORVANT_SIGN_CERT:-}" ] || exit 0
timestamp=()
[ -n "${QUORVANT_SIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$QUORVANT_SIGN_TIMESTAMP")
for file in "$@"; do
    signed="$file.signing"
    rm -f "$signed"
    osslsigncode sign -pkcs12 "$QUORVANT_SIGN_CERT" -readpass <(printf '%s' "${QUORVANT_SIGN_PASSWORD:-}") \
        -h sha256 -n Quorvant "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
    mv -f "$signed" "$file"
done
