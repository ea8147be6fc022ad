"""The tool's subtitles of the speakers recording (speakers_recording.cpp)
as the programs people play them with read and show them.

  check_consumers.py outputs TELETEXT WORK NODE_MODULES SPEAKERS_RECORDING SPEAKER_CUES
  check_consumers.py teletext-html TELETEXT WORK NODE_MODULES
  check_consumers.py CASE TELETEXT WORK NODE_MODULES subs|writers

Every CASE reads the files of `teletext subs` (speakers.*) or of the tool's
writers given the page's cue directly (writers.*, made by speaker_cues.cpp).

  outputs         makes the recording, the tool's SRT, WebVTT, ASS, TTML and
                  JSON of it and the writers' files, and the HTML page of the
                  moment the cue shows
  ffmpeg-reads    FFmpeg reads the SRT, the ASS and the plain WebVTT without
                  an error and gives back the cue's times and both lines
  ffmpeg-reads-styled-vtt  and the WebVTT with its STYLE block (FFmpeg 5.1
                  reads no cue from it)
  webvtt-parser   the validator finds no error in either WebVTT, and the cue
  imsc-parses     imsc reads the TTML without an error; the lines show at
                  2 s, not before the cue and not after the erasing header
  teletext-html   the tool's own drawing of the page, in Chromium: the
                  yellow speaker above the cyan one (the reference below)
  json-colours    the JSON's runs carry the speakers' colours
  libass-colours  FFmpeg's libass filter draws the ASS and the SRT on black
  imsc-colours    imsc draws the TTML in Chromium
  track-colours   Chromium's <track> draws the WebVTT over a black video

Each drawing is checked by counting pixels near each speaker's colour: both
speakers, in the order the HTML page shows them, and next to no white text.
Glyphs depend on fonts, so nothing is compared pixel by pixel. Exits 77
(skipped) when FFmpeg, Node.js, the npm packages or Chromium are missing.
"""

import json
import os
import re
import shutil
import subprocess
import sys

_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path[:0] = [os.path.join(_TESTS, "browser"), os.path.join(_TESTS, "tool", "serve")]
from check_report import SKIPPED, Failures  # noqa: E402
from chromium_page import Chromium  # noqa: E402
from png_image import PngImage  # noqa: E402

LINES = ["Where were you last night?", "Out with the others."]
CUE_START = 1.0  # seconds from the first teletext PTS
CUE_END = 4.0    # the header that erases the page
MOMENT = 2.0     # a time at which the cue is on screen
FORMATS = ["srt", "vtt", "ass", "ttml", "json"]
SPEAKERS = [("yellow", (255, 255, 0)), ("cyan", (0, 255, 255))]
WHITE = (255, 255, 255)
TOLERANCE = 60      # per channel: anti-aliased edges are left out
MOST_PIXELS = 100   # a line of text has hundreds at the smallest size drawn
SCREEN = (640, 500)


class Skip(Exception):
    pass


def need(program, hint):
    path = shutil.which(program)
    if path is None:
        raise Skip("no %s on PATH (%s)" % (program, hint))
    return path


def run(command, **options):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, timeout=120, **options)


def ffmpeg():
    return need("ffmpeg", "Debian: apt-get install ffmpeg, or scripts/setup")


def node_read(modules, kind, *arguments):
    """What read_subtitles.js found, as a dict."""
    node = need("node", "scripts/setup installs Node.js")
    for package in ("imsc", "webvtt-parser"):
        if not os.path.isdir(os.path.join(modules, package)):
            raise Skip("%s is not in %s (scripts/setup runs npm ci in tests/consumers)"
                       % (package, modules))
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_subtitles.js")
    result = run([node, script, kind] + list(arguments), env=dict(os.environ, NODE_PATH=modules))
    if result.returncode != 0:
        raise SystemExit("read_subtitles.js %s failed: %s" % (kind, result.stderr))
    return json.loads(result.stdout)


def make_outputs(teletext, work, recording_maker, cue_writer):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subprocess.run([recording_maker, work], check=True)
    subprocess.run([cue_writer, work], check=True)
    for kind in FORMATS:
        subprocess.run([teletext, "subs", "speakers.ts", "--format", kind, "-o",
                        "speakers." + kind], check=True, cwd=work)
    subprocess.run([teletext, "subs", "speakers.ts", "--format", "vtt", "--plain", "-o",
                    "speakers-plain.vtt"], check=True, cwd=work)
    subprocess.run([teletext, "html", "speakers-shown.ts", "-o", "html"], check=True, cwd=work,
                   stdout=subprocess.DEVNULL)
    print("wrote {speakers,writers}.{%s} and html/888.html in %s" % (",".join(FORMATS), work))


def srt_cues(text):
    """(start, end, lines) of each cue, times in seconds, markup taken out."""
    cues = []
    for block in re.split(r"\n\s*\n", text.replace("\r", "").strip()):
        lines = block.split("\n")
        if len(lines) < 3:
            continue
        times = [int(h) * 3600 + int(m) * 60 + int(s) + int(ms) / 1000 for h, m, s, ms in
                 re.findall(r"(\d+):(\d+):(\d+)[,.](\d+)", lines[1])]
        body = [re.sub(r"<[^>]*>|\{[^}]*\}", "", line).strip() for line in lines[2:]]
        cues.append((times[0], times[1], body))
    return cues


def check_cues(failures, where, cues):
    """Exactly the one cue, from its page's arrival to the erasing header,
    with both lines."""
    if not failures.check(len(cues) == 1, "%s: %d cues, expected 1: %s" % (where, len(cues), cues)):
        return
    start, end, lines = cues[0]
    failures.check(abs(start - CUE_START) < 0.02 and abs(end - CUE_END) < 0.02,
                   "%s: cue from %s to %s s, expected %s to %s s" % (
                       where, start, end, CUE_START, CUE_END))
    failures.check(lines == LINES, "%s: lines %s, expected %s" % (where, lines, LINES))


def ffmpeg_reads(work, failures, names):
    program = ffmpeg()
    for name in names:
        result = run([program, "-hide_banner", "-loglevel", "error", "-i", name,
                      "-f", "srt", "-"], cwd=work)
        where = "ffmpeg -i " + name
        failures.check(result.returncode == 0 and not result.stderr,
                       "%s: exit %d, %s" % (where, result.returncode, result.stderr.strip()))
        check_cues(failures, where, srt_cues(result.stdout))


def webvtt_parser(work, stem, modules, failures):
    for name in (stem + ".vtt", stem + "-plain.vtt"):
        found = node_read(modules, "vtt", os.path.join(work, name))
        where = "webvtt-parser " + name
        failures.check(not found["errors"], "%s: %s" % (where, found["errors"]))
        check_cues(failures, where, [(c["start"], c["end"], c["lines"]) for c in found["cues"]])


def imsc_parses(work, stem, modules, failures):
    path = os.path.join(work, stem + ".ttml")
    shown = node_read(modules, "ttml", path, str(MOMENT))
    failures.check(not shown["errors"], "imsc: %s" % shown["errors"])
    failures.check(CUE_START in shown["events"] and CUE_END in shown["events"],
                   "imsc: events at %s s, expected %s and %s" % (
                       shown["events"], CUE_START, CUE_END))
    failures.check(shown["lines"] == LINES, "imsc at %s s: %s" % (MOMENT, shown["lines"]))
    for time in (CUE_START - 0.5, CUE_END + 0.5):
        outside = node_read(modules, "ttml", path, str(time))
        failures.check(not outside["lines"], "imsc at %s s: %s" % (time, outside["lines"]))


def json_colours(work, stem, failures):
    with open(os.path.join(work, stem + ".json"), encoding="utf-8") as f:
        cues = json.load(f)
    if not failures.check(len(cues) == 1, "JSON: %d cues, expected 1" % len(cues)):
        return
    lines = cues[0]["lines"]
    for line, (name, _) in zip(lines, SPEAKERS):
        colours = {run["colour"] for run in line["runs"] if run["text"].strip()}
        failures.check(colours == {name}, "JSON line %r: colours %s, expected %s" % (
            line["text"], sorted(colours), name))
    failures.check(len(lines) == len(SPEAKERS), "JSON: %d lines" % len(lines))


def measure(image):
    """Pixels near each speaker's colour, (count, mean row), and near white."""
    found = {name: [0, 0] for name, _ in SPEAKERS}
    found["white"] = [0, 0]
    targets = SPEAKERS + [("white", WHITE)]
    for y in range(image.height):
        for x in range(image.width):
            pixel = image.pixel(x, y)
            for name, colour in targets:
                if all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour)):
                    found[name][0] += 1
                    found[name][1] += y
    return {name: (count, total / count if count else 0) for name, (count, total) in found.items()}


def speaker_order(image):
    """The speakers' colour names from the top of the screen down, and what
    was counted."""
    counts = measure(image)
    shown = [name for name, _ in SPEAKERS if counts[name][0] >= MOST_PIXELS]
    return sorted(shown, key=lambda name: counts[name][1]), counts


def check_drawing(failures, where, image, reference):
    """Both speakers, in the order `reference` (the tool's HTML) shows them,
    and the text in their colours rather than in white."""
    order, counts = speaker_order(image)
    print("%s: %s" % (where, ", ".join("%s %d px" % (n, c) for n, (c, _) in counts.items())))
    failures.check(order == reference, "%s: speakers from the top %s, the HTML page shows %s" % (
        where, order, reference))
    coloured = sum(counts[name][0] for name, _ in SPEAKERS)
    failures.check(counts["white"][0] * 10 < max(coloured, 1), "%s: %d white pixels beside %d "
                   "in the speakers' colours" % (where, counts["white"][0], coloured))


def screenshot(work, page, png, size, ready="true"):
    """Opens `page` of `work`, waits until the expression `ready` holds and
    two frames have been drawn since, and takes the screenshot `png`."""
    chromium = Chromium(need("chromium", "Debian: apt-get install chromium, or scripts/setup"),
                        *size)
    try:
        chromium.navigate("file://" + os.path.join(os.path.abspath(work), page))
        if not chromium.wait_for(ready):
            raise SystemExit("%s: never ready (%s)" % (page, ready))
        chromium.evaluate("new Promise(done => requestAnimationFrame("
                          "() => requestAnimationFrame(() => done(true))))")
        chromium.screenshot(os.path.join(work, png), *size)
    finally:
        chromium.close()
    return PngImage(os.path.join(work, png))


def html_reference(work, failures, checker):
    """The tool's drawing of the page at the cue's moment: the order the
    consumers must show the speakers in. The screenshot is named after the
    `checker`, as the checks run at once."""
    image = screenshot(work, "html/888.html", "html-for-%s.png" % checker, (480, 500))
    order, counts = speaker_order(image)
    print("teletext html: %s" % ", ".join("%s %d px" % (n, c) for n, (c, _) in counts.items()))
    expected = [name for name, _ in SPEAKERS]
    failures.check(order == expected, "teletext html: speakers from the top %s, expected %s" % (
        order, expected))
    return order


def libass_colours(work, stem, failures):
    program = ffmpeg()
    filters = run([program, "-hide_banner", "-filters"]).stdout
    if not re.search(r"^\s*\S+\s+subtitles\s", filters, re.MULTILINE):
        raise Skip("this FFmpeg has no subtitles filter (built without libass)")
    reference = html_reference(work, failures, "libass-" + stem)
    for kind in ("ass", "srt"):
        png = "libass-%s-%s.png" % (stem, kind)
        result = run([program, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                      "-i", "color=black:s=%dx%d:d=3:r=25" % SCREEN,
                      "-vf", "subtitles=%s.%s" % (stem, kind), "-ss", str(MOMENT),
                      "-frames:v", "1", png], cwd=work)
        if failures.check(result.returncode == 0, "libass %s: %s" % (kind, result.stderr)):
            check_drawing(failures, "libass " + kind, PngImage(os.path.join(work, png)), reference)


def page_with(work, name, head, body):
    with open(os.path.join(work, name), "w", encoding="utf-8") as f:
        f.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<style>html, body "
                "{ margin: 0; background: #000; }</style>\n%s</head>\n<body>\n%s\n</body></html>\n"
                % (head, body))


def read_text(work, name):
    with open(os.path.join(work, name), encoding="utf-8") as f:
        return f.read()


def imsc_colours(work, stem, modules, failures):
    script = os.path.join(os.path.abspath(modules), "imsc", "dist", "imsc.all.min.js")
    if not os.path.isfile(script):
        raise Skip("%s is missing (scripts/setup runs npm ci in tests/consumers)" % script)
    reference = html_reference(work, failures, "imsc-" + stem)
    # The document is given inline: a file:// page may not fetch another file.
    page_with(work, "imsc-%s.html" % stem, '<script src="file://%s"></script>' % script, """
<div id="screen" style="position: relative; width: %dpx; height: %dpx"></div>
<script>
const handler = {info() {}, warn() {}, error() {}, fatal() {}};
const doc = imsc.fromXML(%s, handler);
imsc.renderHTML(imsc.generateISD(doc, %s, handler), document.getElementById("screen"),
                null, %d, %d, false, handler);
window.rendered = true;
</script>""" % (SCREEN + (json.dumps(read_text(work, stem + ".ttml")), MOMENT,
                SCREEN[1], SCREEN[0])))
    image = screenshot(work, "imsc-%s.html" % stem, "imsc-%s.png" % stem, SCREEN,
                       "window.rendered === true")
    check_drawing(failures, "imsc", image, reference)


def track_colours(work, stem, failures):
    program = ffmpeg()
    video = run([program, "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                 "-i", "color=black:s=%dx%d:d=6:r=25" % SCREEN, "-c:v", "libvpx",
                 "black-%s.webm" % stem], cwd=work)
    if video.returncode != 0:
        raise Skip("FFmpeg could not make a VP8 video: %s" % video.stderr.strip())
    reference = html_reference(work, failures, "track-" + stem)
    # The WebVTT goes to the track as a blob: URL of the page's own origin,
    # as a file:// page may not load a track from another file.
    page_with(work, "track-%s.html" % stem, "", """
<video id="video" width="%d" height="%d" muted src="black-%s.webm"></video>
<script>
const video = document.getElementById("video");
const track = document.createElement("track");
track.kind = "subtitles";
track.default = true;
track.src = URL.createObjectURL(new Blob([%s], {type: "text/vtt"}));
video.appendChild(track);
video.addEventListener("loadedmetadata", () => {
    track.track.mode = "showing";
    video.currentTime = %s;
});
// The seek is done and the track has parsed the file and found the cue.
window.cueShown = () => video.readyState >= 2 && !video.seeking && video.currentTime > 0 &&
    track.readyState === 2 && track.track.activeCues.length > 0;
</script>""" % (SCREEN + (stem, json.dumps(read_text(work, stem + ".vtt")), MOMENT)))
    image = screenshot(work, "track-%s.html" % stem, "track-%s.png" % stem, SCREEN,
                       "window.cueShown()")
    check_drawing(failures, "<track>", image, reference)


def main(arguments):
    case, teletext, work, modules = arguments[1:5]
    if case == "outputs":
        make_outputs(teletext, work, arguments[5], arguments[6])
        return 0
    if case == "teletext-html":
        stem = None
    else:
        stem = {"subs": "speakers", "writers": "writers"}[arguments[5]]
    failures = Failures()
    cases = {
        "ffmpeg-reads": lambda: ffmpeg_reads(
            work, failures, [stem + ".srt", stem + ".ass", stem + "-plain.vtt"]),
        # FFmpeg 5.1 (Debian 12's) stops reading a WebVTT file at its first
        # STYLE block, where the colours' classes are: it finds no cue. Not
        # a test case while the tool writes the block by default.
        "ffmpeg-reads-styled-vtt": lambda: ffmpeg_reads(work, failures, [stem + ".vtt"]),
        "webvtt-parser": lambda: webvtt_parser(work, stem, modules, failures),
        "imsc-parses": lambda: imsc_parses(work, stem, modules, failures),
        "teletext-html": lambda: html_reference(work, failures, "html"),
        "json-colours": lambda: json_colours(work, stem, failures),
        "libass-colours": lambda: libass_colours(work, stem, failures),
        "imsc-colours": lambda: imsc_colours(work, stem, modules, failures),
        "track-colours": lambda: track_colours(work, stem, failures),
    }
    try:
        cases[case]()
    except Skip as reason:
        print("skipped: %s" % reason)
        return SKIPPED
    return failures.report()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
