#!/usr/bin/env bash
# One golden case of the teletext tool: runs it in a fixed folder, so that
# the paths it prints are the same on every machine and build, and compares
# its stdout, stderr and exit code with what is expected. What it saw goes to
# the actual folder, where scripts/update-golden takes it from; nothing here
# ever writes the expected files.
#
# Usage: golden_case.sh NAME EXIT FOLDER GOLDEN ACTUAL -- TOOL [ARGUMENT...]
#   NAME    the case; its expected output is GOLDEN/NAME.out and GOLDEN/NAME.err
#           (a missing file means nothing is expected)
#   EXIT    the exit code expected; when it is not 0 the tool must also have
#           written nothing on stdout (what it wrote is kept as NAME.stdout,
#           never as expected output) and one message, starting "teletext: ",
#           as the first line of stderr
#   FOLDER  where the tool runs; when it is missing the case is skipped (77)
#   TOOL    the tool, behind the cross-compiling emulator for the Windows build
set -u

readonly skipped=77

name=$1 expected_exit=$2 folder=$3 golden=$4 actual=$5
shift 5
[ "${1:-}" = -- ] && shift

if [ ! -d "$folder" ]; then
    echo "SKIP: $folder not found (the shared samples folder is absent)"
    exit "$skipped"
fi

if [ "$expected_exit" -eq 0 ]; then
    out=$actual/$name.out
else
    out=$actual/$name.stdout
fi
err=$actual/$name.err
mkdir -p "$(dirname "$out")"
(cd "$folder" && "$@") >"$out" 2>"$err.raw"
code=$?
# Windows writes stderr in text mode, with CRLF; and the count of records the
# module's ring dropped, which -v reports, is read differently by the two
# builds (see README.md). Neither is part of the expected output.
sed -e 's/\r$//' -e '/^teletext: records dropped: /d' "$err.raw" >"$err"
rm -f "$err.raw"

failed=0
fail() {
    echo "$name: $*"
    failed=1
}

if [ "$code" -ne "$expected_exit" ]; then
    fail "exit code $code, expected $expected_exit"
fi

compare() {
    local stream=$1 seen=$2
    local expected=$golden/$name.$stream
    if [ -f "$expected" ]; then
        if ! cmp -s "$expected" "$seen"; then
            fail "$stream differs from tests/golden/$name.$stream:"
            diff -u --label expected --label actual "$expected" "$seen" | head -n 80
        fi
    elif [ -s "$seen" ]; then
        fail "$stream was expected empty, but it holds:"
        head -n 20 "$seen"
    fi
}
compare err "$err"
if [ "$expected_exit" -eq 0 ]; then
    compare out "$out"
else
    [ -s "$out" ] && fail "a command that fails wrote on stdout (see $out)"
    case $(head -n 1 "$err") in
    "teletext: "?*) ;;
    *) fail "stderr does not start with a message \"teletext: ...\"" ;;
    esac
    messages=$(grep -c '^teletext: ' "$err")
    [ "$messages" -le 1 ] || fail "$messages messages on stderr, expected one"
fi

exit "$failed"
