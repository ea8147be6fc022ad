#!/usr/bin/env bash
# Makes the tool's man page from its own --help, --version and the help of
# each command, with help2man, then compresses it as Debian wants man pages:
# gzip -9n, with no name or time stamp inside, so that two builds give the
# same bytes.
# Usage: man_page.sh TOOL OUTPUT.gz
set -euo pipefail
tool=$1 output=$2
include=$(mktemp)
page=$(mktemp)
trap 'rm -f "$include" "$page"' EXIT
# Text from the tool goes in as it is: roff escapes and a leading dot quoted.
as_roff() { sed -e 's/\\/\\\\/g' -e 's/^\./\\\&./' -e "s/^'/\\\\\&'/"; }
{
    echo "[COMMANDS]"
    for command in info pages show subs html serve gen; do
        echo ".SS $command"
        echo ".nf"
        "$tool" help "$command" | as_roff
        echo ".fi"
    done
    cat <<'ROFF'
[EXIT STATUS]
.TP
.B 0
done, also after Ctrl-C or SIGTERM, which end a live run cleanly with its
output complete
.TP
.B 1
bad input: an unreadable input, not a transport stream, no teletext, nothing
received before such a stop, a page that never came, a failed write
.TP
.B 2
bad usage: an unknown command or option, a missing or malformed argument
[EXAMPLES]
Write a demonstration recording, then list its pages and show page 100:
.PP
.nf
    teletext gen \-o demo.ts
    teletext pages demo.ts
    teletext show demo.ts 100
.fi
.PP
Subtitles of a recording as SubRip, and of a live multicast stream as WebVTT:
.PP
.nf
    teletext subs demo.ts \-o demo.srt
    teletext subs udp://239.1.1.1:1234 \-\-format vtt
.fi
.PP
Every page of a recording as HTML, and the stream's PIDs and duration:
.PP
.nf
    teletext html demo.ts \-o pages/
    teletext info demo.ts
.fi
.PP
A folder of recordings to SubRip, each named after its recording, four calls at a time:
.PP
.nf
    printf '%s\\0' archive/*.ts | xargs \-0 \-P 4 \-n 8 teletext \-q subs \-o 'srt/{name}.srt'
.fi
[COPYRIGHT]
Copyright 2027 The teletext module developers. MIT licence: see LICENSE, or
/usr/share/doc/teletext/copyright where the package installed it.
ROFF
} >"$include"
help2man --no-info --section 1 --include "$include" \
    --name "play teletext from a transport stream through the teletext module" \
    --output "$page" "$tool"
gzip -9n <"$page" >"$output"
