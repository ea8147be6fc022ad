#!/usr/bin/env bash
# Builds tests/kit/msvc_host.c as MSVC would (clang for the MSVC target, and
# lld-link, which takes MSVC's options and defaults) against the kit's .lib,
# and runs it under Wine beside the module.
# Usage: msvc_link_test.sh WINE_RUN IMPORT.lib MODULE KIT_DIR WORK_DIR
set -euo pipefail
wine_run=$1 lib=$2 module=$3 kit=$4 work=$5
here=$(dirname "$0")
mkdir -p "$work"
clang --target=i686-pc-windows-msvc -std=c99 -Wall -Werror -I"$kit" -c "$here/msvc_host.c" \
    -o "$work/msvc_host.obj"
lld-link /nologo /nodefaultlib /entry:Entry /subsystem:console /out:"$work/msvc_host.exe" \
    "$work/msvc_host.obj" "$lib"
cp "$module" "$work"/
"$wine_run" "$work/msvc_host.exe"
echo "an MSVC-style link through $(basename "$lib") reached the module"
