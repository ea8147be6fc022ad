#!/usr/bin/env bash
# scripts/check-layers accepts includes that point down and refuses, with the
# include named, one that points up: each case is a small tree of its own.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree NAME FILE INCLUDE: a checkout holding FILE, which includes INCLUDE.
tree() {
    mkdir -p "$work/$1/$(dirname "$2")"
    printf '#pragma once\n#include "%s"\n' "$3" >"$work/$1/$2"
    git -C "$work/$1" init -q && git -C "$work/$1" add -A
}

expect() {
    local name=$1 code=$2 out
    set +e
    out=$("$check" "$work/$name" 2>&1)
    local got=$?
    set -e
    if [ "$got" -ne "$code" ]; then
        echo "$name: exit $got, expected $code: $out" >&2
        exit 1
    fi
    if [ "$code" -ne 0 ] && ! grep -q "includes" <<<"$out"; then
        echo "$name: the refused include is not named: $out" >&2
        exit 1
    fi
}

tree down tools/teletext/cli/a.h tools/teletext/text/utf8.h
expect down 0
tree up tools/teletext/text/a.h tools/teletext/cli/command_line.h
expect up 1
tree sideways tools/teletext/pages/a.h tools/teletext/subtitles/subtitle_cues.h
expect sideways 1
tree module-up teletext/a.h intake/sync_lock.h
expect module-up 1
echo "check-layers: 4 cases passed"
