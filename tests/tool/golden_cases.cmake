# Every command of the tool on the demo recording and on the shared
# recordings (see the samples folder's README.md for what each one holds).
# tool_case(FOLDER NAME EXIT ARGUMENT...), see CMakeLists.txt.

# The demo recording, written by demo/gen.
tool_case(work demo/info 0 info demo.ts)
tool_case(work demo/pages 0 pages demo.ts)
tool_case(work demo/info.json 0 info demo.ts --format json)
tool_case(work demo/pages.json 0 pages demo.ts --format json)
tool_case(work demo/show-100 0 show demo.ts 100 --plain)
# A file is not a terminal: the page comes as text alone without --plain too.
tool_case(work demo/show-100-to-a-file 0 show demo.ts 100)
tool_case(work demo/show-102.1 0 show demo.ts 102.1 --plain)
tool_case(work demo/show-102-last-subpage 0 show demo.ts 102 --plain)
tool_case(work demo/show-103-option-5 0 show demo.ts 103 --option 5 --plain)
tool_case(work demo/show-104-language-fra 0 show demo.ts 104 --language fra --plain)
# A code that selects no page table and no subset: each page in the subset of
# its own header, and said.
tool_case(work demo/show-104-language-de 0 show demo.ts 104 --language de --plain)
tool_case(work demo/show-105-option-13 0 show demo.ts 105 --option 13 --plain)
tool_case(work demo/show-107 0 show demo.ts 107 --plain)
tool_case(work demo/show-888 0 show demo.ts 888 --plain)
tool_case(work demo/subs.srt 0 subs demo.ts)
tool_case(work demo/subs.vtt 0 subs demo.ts --format vtt)
tool_case(work demo/subs.json 0 subs demo.ts --format json)
tool_case(work demo/subs.ass 0 subs demo.ts --format ass)
tool_case(work demo/subs.ttml 0 subs demo.ts --format ttml)
tool_case(work demo/subs-plain.vtt 0 subs demo.ts --format vtt --plain)
tool_case(work demo/subs-max-duration-1.srt 0 subs demo.ts --max-duration 1)
tool_case(work demo/subs-max-duration-2.5.srt 0 subs demo.ts --max-duration 2.5)
# A recording's --duration is its stream time: its first seconds by the PTS,
# the same on every run; -v says that the stream was cut short.
tool_case(work demo/subs-duration-4.5.srt 0 subs demo.ts --duration 4.5)
tool_case(work demo/subs-duration-0.5.srt 1 subs demo.ts --duration 0.5)
tool_case(work demo/pages-duration-1.5 0 -v pages demo.ts --duration 1.5)
tool_case(work demo/pages-duration-longer 0 pages demo.ts --duration 60)
# -v names the channel chosen and what the stream and the module lost.
tool_case(work demo/subs-verbose.srt 0 subs -v demo.ts)
tool_case(work demo/pages-quiet 0 -q pages demo.ts)
# A text page read as subtitles: its first three rows from row 5 on.
tool_case(work demo/subs-page-101.srt 0 subs demo.ts --page 101)
# --grep finds words in any case as the screen shows them: a word of page
# 103, a word of no page, two words that a page holds on different rows.
tool_case(work demo/pages-grep-deutsch 0 pages demo.ts --grep deutsch)
tool_case(work demo/pages-grep-none 1 pages demo.ts --grep zebra)
tool_case(work demo/pages-grep-two-words 0 pages demo.ts --grep "NEWS subtitles")
tool_case(work demo/pages-grep-two-words.json 0 pages demo.ts --grep "NEWS subtitles" --format json)
tool_case(work demo/pages-grep-blank 2 pages demo.ts --grep " ")

# French, PAT and PMT without PCR, subtitles on 889 (type 2) and 888 (type 5).
tool_case(samples arte/info 0 info tsduck012-arte-fra.ts)
tool_case(samples arte/pages 0 pages tsduck012-arte-fra.ts)
tool_case(samples arte/show-100 0 show tsduck012-arte-fra.ts 100 --plain)
tool_case(samples arte/show-889 0 show tsduck012-arte-fra.ts 889 --plain)
tool_case(samples arte/subs.srt 0 subs tsduck012-arte-fra.ts)
tool_case(samples arte/subs.vtt 0 subs tsduck012-arte-fra.ts --format vtt)
tool_case(samples arte/subs.json 0 subs tsduck012-arte-fra.ts --format json)
# Page 888 comes, but with no row from 5 to 24: an error that says so.
tool_case(samples arte/subs-page-888 1 subs tsduck012-arte-fra.ts --page 888)

# German and Danish, teletext alone without PSI: the language is named.
tool_case(samples ard/info 0 info se-ard-deu-dan.ts)
tool_case(samples ard/pages 0 pages se-ard-deu-dan.ts)
tool_case(samples ard/show-100 0 show se-ard-deu-dan.ts 100 --language deu --plain)
tool_case(samples ard/subs-150.srt 0 subs se-ard-deu-dan.ts --page 150 --language deu)
tool_case(samples ard/subs-799.vtt 0 subs se-ard-deu-dan.ts --page 799 --language dan --format vtt)
# No PSI: the subtitle pages come from the headers' flag, the language from
# their national option bits.
tool_case(samples ard/subs-found-from-flag.srt 0 subs se-ard-deu-dan.ts -v)

# English live subtitles on 801, one TS packet per PES; the glitched copy
# jumps its continuity counter and steps its PTS back.
tool_case(samples cinegy/info 0 info cinegy-801-eng.ts)
tool_case(samples cinegy/pages 0 pages cinegy-801-eng.ts)
tool_case(samples cinegy/show-801 0 show cinegy-801-eng.ts 801 --plain)
# No PSI: 801 is found from its headers' subtitle flag, English from their
# option bits; "out. Would" keeps the space of the control code between.
tool_case(samples cinegy/subs.srt 0 subs cinegy-801-eng.ts)
tool_case(samples cinegy/subs-duration-10.srt 0 subs cinegy-801-eng.ts --duration 10)
# English in any case of its letters is English: "Eng" writes the texts as
# "eng" and the descriptor's language do, "#" where the broadcast sent it.
tool_case(samples cinegy/subs-language-Eng.srt 0 subs cinegy-801-eng.ts --language Eng)
tool_case(samples cinegy-glitch/info 0 info cinegy-801-eng-glitch.ts)
tool_case(samples cinegy-glitch/subs-801.json 0 subs cinegy-801-eng-glitch.ts --page 801 --format json)

# Four teletext PIDs in a full multiplex; "ITA" in capitals on 0x242.
tool_case(samples rai/info 0 info tsduck108-rai-ita-4pid.ts)
tool_case(samples rai/info.json 0 info tsduck108-rai-ita-4pid.ts --format json)
tool_case(samples rai/pages 0 pages tsduck108-rai-ita-4pid.ts)
tool_case(samples rai/pages-pid-0x242 0 pages tsduck108-rai-ita-4pid.ts --pid 0x242)
tool_case(samples rai/show-700-pid-0x242 0 show tsduck108-rai-ita-4pid.ts 700 --pid 0x242 --plain)
# 777 shows a line growing word by word, on a row that follows rows of spaces.
# The descriptors of three PIDs list 777; its headers come on 0x241 alone.
tool_case(samples rai/subs 0 subs tsduck108-rai-ita-4pid.ts)
tool_case(samples rai/subs-pid-0x241 0 subs tsduck108-rai-ita-4pid.ts --pid 0x241)
tool_case(samples rai/subs-pid-0x240 1 subs tsduck108-rai-ita-4pid.ts --pid 0x240)

# Bit-corrupted: every PMT fails its CRC, subtitles on 691 to 695.
tool_case(samples corrupt/info 0 info tsduck143-corrupt-swe-nld.ts)
tool_case(samples corrupt/pages 0 pages tsduck143-corrupt-swe-nld.ts)
tool_case(samples corrupt/show-691 0 show tsduck143-corrupt-swe-nld.ts 691 --plain)
tool_case(samples corrupt/subs-691.srt 0 subs tsduck143-corrupt-swe-nld.ts --page 691 --language swe)
tool_case(samples corrupt/subs-695.srt 0 subs tsduck143-corrupt-swe-nld.ts --page 695)

# Recordings whose teletext never completes a page, or that carry none.
tool_case(samples filler/info 0 info tsduck202-eng801-filler.ts)
tool_case(samples filler/pages 1 pages tsduck202-eng801-filler.ts)
tool_case(samples filler/subs 1 subs tsduck202-eng801-filler.ts)
tool_case(samples one-pes/info 0 info tsduck044-one-pes.ts)
tool_case(samples one-pes/pages 1 pages tsduck044-one-pes.ts)
tool_case(samples rus-fragment/info 0 info cinegy-cut-rus888-fragment.ts)
tool_case(samples rus-fragment/subs 1 subs cinegy-cut-rus888-fragment.ts)
tool_case(samples psi-only-cze/info 0 info dvbt-cze-psi-only.ts)
tool_case(samples psi-only-cze/pages 1 pages dvbt-cze-psi-only.ts)
tool_case(samples psi-only-cze/show-100 1 show dvbt-cze-psi-only.ts 100)
tool_case(samples psi-only-ita/info 0 info tsduck018-ita-psi-only.ts)
tool_case(samples psi-only-ita/subs 1 subs tsduck018-ita-psi-only.ts)
tool_case(samples raw-data-field/info 1 info cinegy-801-raw-datafield.bin)
# Accents sent as X/26 triplets on pages whose headers say English, each cue
# ended by the erasing header that follows it; 889, listed, never comes.
tool_case(samples exo/subs.srt 0 subs exo-fra888-x26.ts)
tool_case(samples exo/subs-all 0 subs exo-fra888-x26.ts --page all -o -)
# Cues cleared by erasing headers with no rows, also across the PTS wrap.
tool_case(samples pluto/subs-live.srt 0 subs synth-pluto-eng888-live.ts)
tool_case(samples pluto/subs-ptswrap.srt 0 subs synth-pluto-eng888-ptswrap.ts)
# "cat" selects no table of the module: the Portuguese/Spanish subset serves it.
tool_case(samples tv3/subs-a.srt 0 subs tv3-cat888-a-derived.ts)
tool_case(samples tv3/subs-b.srt 0 subs -v tv3-cat888-b-derived.ts)
