#!/usr/bin/env bash
# cmake --install into a scratch prefix: the tool lands in bin/ (on Windows
# with the module beside it) and, natively, its man page in share/man/man1/;
# the installed tool runs and tells the project's version.
# Usage: install_case.sh BUILD PREFIX VERSION native|win32 -- [EMULATOR...]
set -u
build=$1 prefix=$2 version=$3 target=$4
shift 4
[ "${1:-}" = -- ] && shift

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
if [ "$target" = win32 ]; then
    tool=$prefix/bin/teletext.exe
    [ -f "$prefix/bin/TeletextParser.module" ] || fail "no bin/TeletextParser.module"
else
    tool=$prefix/bin/teletext
    [ -s "$prefix/share/man/man1/teletext.1.gz" ] || fail "no share/man/man1/teletext.1.gz"
    for command in subs serve; do
        zgrep -q "^\.SS $command" "$prefix/share/man/man1/teletext.1.gz" ||
            fail "the man page does not describe the $command command"
    done
fi
[ -f "$tool" ] || fail "no $tool"
said=$("$@" "$tool" --version | tr -d '\r' | head -n 1)
[ "$said" = "teletext $version" ] || fail "--version said '$said', expected 'teletext $version'"
# The installed Windows tool loads the installed module: a whole run.
(cd "$(dirname "$tool")" && "$@" "$tool" gen -o "$prefix/installed-demo.ts" &&
    "$@" "$tool" pages "$prefix/installed-demo.ts" >/dev/null) ||
    fail "the installed tool does not play a recording"

[ "$failed" -eq 0 ] && echo "installed into $prefix"
exit "$failed"
