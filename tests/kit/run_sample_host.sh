#!/usr/bin/env bash
# Runs the sample host under Wine on a virtual X display with the demo
# recording, and checks that it showed page 100 and subtitles and closed by
# itself. With a PNG path it holds the window for a screenshot of the display.
# Usage: run_sample_host.sh WINE_RUN TELETEXT_EXE SAMPLE_HOST_EXE WORK_DIR [SHOT.png]
set -euo pipefail
wine_run=$1 teletext=$2 sample=$3 work=$4 shot=${5:-}
mkdir -p "$work"
# A prefix of its own, and every Wine program inside the one display: Wine's
# desktop process stays bound to the display of the program that started it,
# which a prefix shared with other runs, or a start outside, would keep.
export WINEPREFIX=$work/wine-prefix
trap 'wineserver -k 2>/dev/null || true' EXIT

hold=0
[ -z "$shot" ] || hold=3
# shellcheck disable=SC2016  # expanded by the inner shell
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" "$6" gen -o "Z:$3/demo.ts"
    "$1" "$2" "Z:$3/demo.ts" 888 "$4" >"$3/out.txt" &
    if [ -n "$5" ]; then
        # The window shows the page while the input plays; the hold keeps it
        # open after the input ends, and the picture is taken then.
        until grep -q "^subtitle: One line" "$3/out.txt" || ! kill -0 $! 2>/dev/null; do
            sleep 0.2
        done
        sleep 1.5
        import -window "Teletext sample host: page 100" "$5"
    fi
    wait $!' _ "$wine_run" "$sample" "$work" "$hold" "$shot" "$teletext"

out=$work/out.txt
grep -q "^page 100: *DEMO TELETEXT SERVICE" "$out" || { echo "no page 100 in:" >&2; cat "$out" >&2; exit 1; }
grep -q "^subtitle: Good evening, and welcome" "$out" || { echo "no subtitle in:" >&2; cat "$out" >&2; exit 1; }
echo "the sample host showed page 100 and $(grep -c '^subtitle: ' "$out") subtitle lines"
