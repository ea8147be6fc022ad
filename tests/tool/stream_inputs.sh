#!/usr/bin/env bash
# The tool reading its input once: a recording through a pipe, standard
# input and a FIFO gives exactly the file's output, for one page and for
# several; a file that grows while --follow reads it; --duration and SIGINT
# end a run that would wait for ever, with exit 0; -o FILE and gen -o -; a
# full disk and a closed pipe fail the run. Every run is bounded by timeout(1).
# Usage: stream_inputs.sh WORK native|wine -- TOOL...
set -u
sender=$(cd "$(dirname "$0")" && pwd)/udp_sender.py
work=$1 mode=$2
shift 2
[ "${1:-}" = -- ] && shift
tool=("$@")
cd "$work" || exit 1

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
run() { timeout 60 "${tool[@]}" "$@"; }
# Sends SIGINT to the tool at pid and gives its exit code; kills it when it
# has not ended 10 seconds later.
interrupt() {
    kill -INT "$1"
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1"
}

run gen -o stream-demo.ts || fail "gen"
run subs stream-demo.ts >expected.srt || fail "subs from the file"
run pages stream-demo.ts >expected.pages || fail "pages from the file"

# Standard input and a pipe.
run subs - <stream-demo.ts >stdin.srt || fail "subs - <file"
cmp -s expected.srt stdin.srt || fail "subs from standard input differs from the file's"
cat stream-demo.ts | run subs - --format json >pipe.json || fail "cat | subs - --format json"
run subs stream-demo.ts --format json >expected.json || fail "subs --format json"
cmp -s expected.json pipe.json || fail "JSON cues through a pipe, written as they complete, differ"
# Several pages from one reading of standard input, each file as the file's.
run subs stream-demo.ts --page 888 --page 101 -o 'expected-{page}.srt' || fail "subs two pages"
cat stream-demo.ts | run subs - --page 888 --page 101 -o 'pipe-{page}.srt' ||
    fail "cat | subs - with two pages"
for page in 888 101; do
    [ -s "expected-$page.srt" ] || fail "subs two pages wrote no cue of page $page"
    cmp -s "expected-$page.srt" "pipe-$page.srt" ||
        fail "page $page of two through a pipe differs from the file's"
done
cat stream-demo.ts | run pages - >pipe.pages || fail "cat | pages -"
cmp -s expected.pages pipe.pages || fail "pages through a pipe differs from the file's"

# -o FILE, and gen -o - to stdout.
run subs stream-demo.ts -o out.srt >stdout.txt || fail "subs -o"
cmp -s expected.srt out.srt || fail "subs -o wrote other output"
[ -s stdout.txt ] && fail "subs -o also wrote on stdout"
run gen -o - >stdout-demo.ts || fail "gen -o -"
cmp -s stream-demo.ts stdout-demo.ts || fail "gen -o - differs from gen -o FILE"

# A closed pipe: exit 1 without a message.
run gen -o - --seconds 60 2>closed.err | head -c 10 >/dev/null
code=${PIPESTATUS[0]}
[ "$code" -eq 1 ] || fail "gen into a closed pipe gave exit code $code, expected 1"
[ -s closed.err ] && fail "gen into a closed pipe wrote: $(cat closed.err)"

if [ "$mode" = native ]; then
    # A full disk: exit 1 and one message.
    run subs stream-demo.ts >/dev/full 2>full.err
    code=$?
    [ "$code" -eq 1 ] || fail "subs >/dev/full gave exit code $code, expected 1"
    [ "$(grep -c '^teletext: ' full.err)" -eq 1 ] || fail "subs >/dev/full: $(cat full.err)"

    # A FIFO, written while the tool reads it.
    rm -f stream.fifo && mkfifo stream.fifo
    cat stream-demo.ts >stream.fifo &
    run subs stream.fifo >fifo.srt || fail "subs FIFO"
    wait
    cmp -s expected.srt fifo.srt || fail "subs from a FIFO differs from the file's"

    # A recording that grows in eight pieces while --follow reads it; the
    # file is there, empty, before the tool opens it.
    grow() {
        local size piece
        size=$(stat -c %s stream-demo.ts)
        piece=$(((size / 8 + 187) / 188 * 188))
        for i in 0 1 2 3 4 5 6 7; do
            dd if=stream-demo.ts bs="$piece" skip="$i" count=1 status=none >>"$1"
            sleep 0.2
        done
    }
    : >growing.ts
    grow growing.ts &
    run subs growing.ts --follow --idle 1 >follow.srt || fail "subs --follow"
    wait
    cmp -s expected.srt follow.srt || fail "subs --follow differs from the whole file's"
    # show --follow draws the page again as it arrives while the file grows.
    : >growing-show.ts
    grow growing-show.ts &
    run show growing-show.ts 100 --follow --idle 1 >follow.page || fail "show --follow"
    wait
    [ "$(grep -c '^P100' follow.page)" -gt 1 ] || fail "show --follow drew page 100 once only"

    # A pipe that stays open: --duration ends the run, and so does SIGINT.
    { cat stream-demo.ts; sleep 3; } | run subs - --duration 1 >duration.srt
    code=${PIPESTATUS[1]}
    [ "$code" -eq 0 ] || fail "subs --duration gave exit code $code"
    cmp -s expected.srt duration.srt || fail "subs --duration differs from the file's"
    { cat stream-demo.ts; sleep 3; } | {
        "${tool[@]}" subs - >sigint.srt &
        sleep 1
        interrupt $!
        echo $? >sigint.code
    }
    [ "$(cat sigint.code)" -eq 0 ] || fail "subs after SIGINT gave exit code $(cat sigint.code)"
    cmp -s expected.srt sigint.srt || fail "subs ended by SIGINT differs from the file's"
    # A FIFO that no writer opens: SIGINT ends the wait in its open, and the
    # run says that nothing came, as a silent live stream does.
    rm -f lonely.fifo
    mkfifo lonely.fifo
    "${tool[@]}" subs lonely.fifo >lonely.srt 2>lonely.err &
    pid=$!
    for _ in $(seq 100); do
        grep -q wait_for_partner "/proc/$pid/wchan" 2>/dev/null && break
        sleep 0.05
    done
    interrupt $pid
    code=$?
    [ "$code" -eq 1 ] || fail "subs on a FIFO without a writer gave exit code $code after SIGINT"
    [ "$(cat lonely.err)" = "teletext: nothing was received on lonely.fifo" ] ||
        fail "subs on a FIFO without a writer said: $(cat lonely.err)"

    # A live UDP stream on the loopback interface, bare in datagrams of five
    # packets and in RTP with seven, to standard output and to -o FILE,
    # ended by SIGINT once it has all come; named as FFmpeg's users write
    # them, udp://...?pkt_size= and rtp://.
    for form in "5 bare udp.stdout udp ?pkt_size=940" "7 rtp udp.srt rtp"; do
        set -- $form
        out=$3 target=-
        [ "$out" = udp.srt ] && target=udp.srt
        rm -f udp.srt udp.stdout
        port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        "${tool[@]}" subs "$4://127.0.0.1:$port${5:-}" -o "$target" >udp.stdout 2>udp.err &
        pid=$!
        for _ in $(seq 100); do
            ss -lun | grep -q "127.0.0.1:$port " && break
            sleep 0.05
        done
        timeout 20 python3 "$sender" stream-demo.ts "$port" "$1" "$2"
        sleep 0.5
        # Live output: the cues that are complete are out before the end.
        head -c 5 "$out" | grep -q '^1' || fail "subs udp:// ($form) wrote no cue while live"
        interrupt "$pid"
        code=$?
        [ "$code" -eq 0 ] || fail "subs udp:// ($form) gave exit code $code: $(cat udp.err)"
        cmp -s expected.srt "$out" || fail "subs udp:// ($form) differs from the file's"
    done

    # A UDP stream that sends nothing: said so, not taken for bad bytes.
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    for command in info pages subs; do
        run "$command" "udp://127.0.0.1:$port" --duration 0.3 >silent.out 2>silent.err
        code=$?
        [ "$code" -eq 1 ] || fail "$command from a silent udp:// gave exit code $code"
        grep -qx "teletext: nothing was received on udp://127.0.0.1:$port within 0.3 s" silent.err ||
            fail "$command from a silent udp:// said: $(cat silent.err)"
    done

    # Two readers of one unicast port: the second is told the port is taken,
    # not left to wait for datagrams that go to the first.
    "${tool[@]}" subs "udp://127.0.0.1:$port" >/dev/null 2>first.err &
    pid=$!
    for _ in $(seq 100); do
        ss -lun | grep -q "127.0.0.1:$port " && break
        sleep 0.05
    done
    run subs "udp://127.0.0.1:$port" --duration 5 >second.out 2>second.err
    code=$?
    interrupt "$pid" >/dev/null
    [ "$code" -eq 1 ] || fail "a second reader of a udp:// port gave exit code $code"
    grep -qx "teletext: udp://127.0.0.1:$port: the port is in use" second.err ||
        fail "a second reader of a udp:// port said: $(cat second.err)"
fi

[ "$failed" -eq 0 ] && echo "all stream input cases passed"
exit "$failed"
