#!/usr/bin/env bash
# The progress line of a run over several inputs on a terminal: script(1)
# gives the tool one. Each input, read with --follow, lasts over a second,
# so the line is drawn when b.ts starts and wiped at the end; -q leaves it
# out. Skipped (77) where script is missing.
# Usage: progress_case.sh WORK TOOL   (WORK holds the demo recording)
set -u

work=$1 tool=$2
command -v script >/dev/null || { echo "SKIP: no script(1)"; exit 77; }
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$work/demo.ts" "$run/a.ts"
cp "$work/demo.ts" "$run/b.ts"
cd "$run" || exit 1

# stdout is a file: only stderr is on the terminal.
on_terminal() {
    script -qec "'$tool' $* pages --follow --idle 1.1 a.ts b.ts >pages.txt" /dev/null
}

failed=0
line='2 of 2 inputs, b.ts'
expected=$(printf '\r%s\r%*s\r' "$line" "${#line}" '')
seen=$(on_terminal)
if [ "$seen" != "$expected" ]; then
    echo "the terminal got, where the line and its wipe were expected:"
    printf '%s' "$seen" | od -c | head -n 20
    failed=1
fi
seen=$(on_terminal -q)
if [ -n "$seen" ]; then
    echo "under -q the terminal got:"
    printf '%s' "$seen" | od -c | head -n 20
    failed=1
fi
exit "$failed"
