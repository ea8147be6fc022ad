#!/usr/bin/env bash
# Endless input that is no transport stream is refused once the search for
# packets gives up, not read to an end that never comes: /dev/zero, and a
# FIFO of random bytes whose writer would go on for far longer. `timeout`
# only guards against a hang; the refusal itself is checked.
# Usage: endless_input_case.sh FOLDER -- TOOL [ARGUMENT...]
set -u

folder=$1
shift
[ "${1:-}" = -- ] && shift
mkdir -p "$folder"
cd "$folder" || exit 1

failed=0
run() { # input command
    local input=$1 command=$2
    timeout 60 "${tool[@]}" "$command" "$input" >endless.out 2>endless.err
    local code=$?
    local expected="teletext: $input is not an MPEG transport stream"
    if [ "$code" -ne 1 ] || [ -s endless.out ] || [ "$(head -n 1 endless.err)" != "$expected" ]; then
        echo "$command $input: exit code $code, stderr:"
        head -n 5 endless.err
        failed=1
    fi
}

tool=("$@")
for command in info pages subs; do
    run /dev/zero "$command"
    rm -f noise.fifo
    mkfifo noise.fifo
    # 256 MiB is far more than the search reads: the writer is cut off by
    # the tool's exit (SIGPIPE), or by the guard should the tool not read.
    timeout 60 head -c $((256 << 20)) /dev/urandom >noise.fifo 2>/dev/null &
    writer=$!
    run noise.fifo "$command"
    wait "$writer"
    rm -f noise.fifo
done
exit $failed
