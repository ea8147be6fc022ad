#!/usr/bin/env bash
# Checks that the tool gives the same stdout and exit code for two forms of
# one recording, such as its 188- and 192-byte packets.
# Usage: same_output_case.sh FOLDER ORIGINAL OTHER COMMAND -- TOOL... [-- ARGUMENT...]
#   runs TOOL COMMAND ORIGINAL ARGUMENT... and TOOL COMMAND OTHER ARGUMENT...
#   in FOLDER, where the outputs are kept; skipped (77) when either file is
#   missing.
set -u

folder=$1 original=$2 other=$3 command=$4
shift 4
[ "${1:-}" = -- ] && shift
tool=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do tool+=("$1"); shift; done
[ "${1:-}" = -- ] && shift

cd "$folder" || exit 77
for file in "$original" "$other"; do
    if [ ! -f "$file" ]; then
        echo "SKIP: $file not found in $folder"
        exit 77
    fi
done
"${tool[@]}" "$command" "$original" "$@" >"$other.$command.expected" 2>/dev/null
expected=$?
"${tool[@]}" "$command" "$other" "$@" >"$other.$command.actual" 2>/dev/null
actual=$?
failed=0
if [ "$actual" -ne "$expected" ]; then
    echo "exit code $actual for $other, $expected for $original"
    failed=1
fi
if ! cmp -s "$other.$command.expected" "$other.$command.actual"; then
    echo "$command of $other differs from that of $original:"
    diff -u "$other.$command.expected" "$other.$command.actual" | head -n 40
    failed=1
fi
exit $failed
