#!/usr/bin/env bash
# Makes the tool's man page from its own --help, --version and the help of
# each command, with help2man.
# Usage: man_page.sh TOOL OUTPUT
set -euo pipefail
tool=$1 output=$2
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
    echo "[COMMANDS]"
    for command in info pages show subs html gen; do
        echo ".SS $command"
        echo ".nf"
        "$tool" help "$command" | sed -e 's/\\/\\\\/g' -e 's/^\./\\\&./'
        echo ".fi"
    done
} >"$include"
help2man --no-info --section 1 --include "$include" \
    --name "play teletext from a transport stream through the teletext module" \
    --output "$output" "$tool"
