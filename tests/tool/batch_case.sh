#!/usr/bin/env bash
# One case of the tool run over several inputs: runs it in a folder of its
# own holding a.ts and b.ts (copies of the demo recording), empty.ts and
# sub/a.ts, and compares its stdout, stderr and exit code, and the files it
# wrote, with what is expected. Unlike a golden case, a failed run may have
# written the outputs of the inputs that did not fail, which are compared too.
#
# Usage: batch_case.sh NAME EXIT WORK GOLDEN ACTUAL -- TOOL [ARGUMENT...]
#   NAME    the case; its expected output is GOLDEN/NAME.out and NAME.err, and
#           the files it wrote GOLDEN/NAME.files.out, each path followed by its
#           text (an HTML page by its path alone); a missing file means nothing
#           is expected
#   WORK    the folder where the demo recording was made
#   TOOL    the tool, behind the cross-compiling emulator for the Windows build
set -u

name=$1 expected_exit=$2 work=$3 golden=$4 actual=$5
shift 5
[ "${1:-}" = -- ] && shift

run=$actual/$name.run
rm -rf "$run"
mkdir -p "$run/sub" "$run/out"
cp "$work/demo.ts" "$run/a.ts"
cp "$work/demo.ts" "$run/b.ts"
cp "$work/demo.ts" "$run/sub/a.ts"
: >"$run/empty.ts"
find "$run" -type f | sort >"$run.inputs"

out=$actual/$name.out err=$actual/$name.err files=$actual/$name.files.out
(cd "$run" && "$@") >"$out.raw" 2>"$err.raw"
code=$?
# Windows writes stderr in text mode, with CRLF, and joins a folder and its
# file with a backslash in html's report; neither is part of the expected
# output (the texts hold no backslash).
sed -e 's/\r$//' "$err.raw" >"$err"
sed -e 's|\\|/|g' "$out.raw" >"$out"
rm -f "$err.raw" "$out.raw"
# What the run wrote besides its inputs.
find "$run" -type f | sort | comm -13 "$run.inputs" - | while read -r path; do
    echo "--- ${path#"$run"/}"
    case $path in
    *.html) ;;
    *) cat "$path" ;;
    esac
done >"$files"

failed=0
if [ "$code" -ne "$expected_exit" ]; then
    echo "$name: exit code $code, expected $expected_exit"
    failed=1
fi
for seen in "$out" "$err" "$files"; do
    expected=$golden/${seen#"$actual"/}
    if [ -f "$expected" ]; then
        if ! cmp -s "$expected" "$seen"; then
            echo "$name: ${seen#"$actual"/} differs from tests/golden/${seen#"$actual"/}:"
            diff -u --label expected --label actual "$expected" "$seen" | head -n 60
            failed=1
        fi
    elif [ -s "$seen" ]; then
        echo "$name: ${seen#"$actual"/} was expected empty, but it holds:"
        head -n 20 "$seen"
        failed=1
    fi
done
exit "$failed"
