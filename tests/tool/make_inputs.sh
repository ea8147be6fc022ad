#!/usr/bin/env bash
# Makes the damaged and foreign recordings of the bad-input cases, in FOLDER
# beside the demo recording demo.ts that the gen case wrote there.
# Usage: make_inputs.sh FOLDER
set -euo pipefail
cd "$1"

readonly packet=188

: >empty.ts
for _ in $(seq 100); do echo "This is a text file, not a transport stream."; done >text.ts
# The PAT, the PMT and the first packet of a teletext PES: teletext is
# announced, but no PES is whole.
head -c $((3 * packet)) demo.ts >cut-to-3-packets.ts
# Six packets and part of a seventh: the PAT, the PMT and one teletext PES
# whole (four packets: page 100's header and links and six rows), whose
# page completes only at the end of the input.
head -c $((6 * packet + 60)) demo.ts >cut-to-6-packets.ts
# Cut mid-packet after about six of the ten seconds, in the PMT of frame 154.
head -c $((587 * packet + 172)) demo.ts >cut-mid-packet.ts
# Null packets only: a transport stream without PSI or teletext.
for _ in $(seq 20); do
    printf '\x47\x1f\xff\x10'
    head -c $((packet - 4)) /dev/zero | tr '\0' '\377'
done >null-packets.ts
