#!/usr/bin/env bash
# Ctrl-C during a run over several inputs ends the run, not the input alone:
# the tool reads a.ts, then a FIFO, and is interrupted once it has opened
# the FIFO (the writer's open returns then); b.ts is left unread and said.
# Usage: stop_case.sh WORK TOOL   (WORK holds the demo recording)
set -u

work=$1 tool=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp "$work/demo.ts" "$run/a.ts"
cp "$work/demo.ts" "$run/b.ts"
cd "$run" || exit 1
mkfifo live

"$tool" pages a.ts live b.ts >out.txt 2>err.txt &
pid=$!
exec 3>live
kill -INT "$pid"
wait "$pid"
code=$?
exec 3>&-

failed=0
if [ "$code" -ne 1 ]; then
    echo "exit code $code, expected 1 (the FIFO received nothing)"
    failed=1
fi
expected="teletext: live: nothing was received on live
teletext: stopped: 1 of 3 inputs left unread, from b.ts
teletext: 1 of 3 inputs failed: live"
if [ "$(cat err.txt)" != "$expected" ]; then
    echo "stderr was:"
    cat err.txt
    failed=1
fi
if [ "$(grep '^==> ' out.txt)" != "$(printf '==> a.ts <==\n==> live <==')" ]; then
    echo "stdout has these inputs' lines:"
    grep '^==> ' out.txt
    failed=1
fi
exit "$failed"
