#!/usr/bin/env bash
# Runs scripts/check-dll on a DLL that is wrong on purpose and passes when the
# check fails (exit code 1) and says why.
# Usage: expect_rejection.sh CHECK-DLL DLL EXPECTED-MESSAGE
set -uo pipefail
output=$("$1" "$2" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
    echo "expect_rejection: check-dll exited with $status, not 1" >&2
    exit 1
fi
if ! grep -qF -- "$3" <<<"$output"; then
    echo "expect_rejection: check-dll did not say: $3" >&2
    exit 1
fi
