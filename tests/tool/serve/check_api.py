"""The server's API over HTTP on 127.0.0.1, against the tool's other
commands on the same recording: every page and subpage that `pages` lists
is listed with the same count and fetched with the text that `show` draws
and cells that agree with it; the cues are those of `subs`, on the shared
recordings too; bad requests get their status; idle connections past the
bound make room for a polite one, and the bound on event streams holds; the
fastext keys are the demo's and the page titles those of `html`'s index; Ctrl-C
ends the server with exit code 0.

  check_api.py WORKDIR TOOL...     TOOL: the tool's command line (Wine too)

With TELETEXT_SAMPLES_DIR set to the shared recordings, their pages are
listed and fetched the same way (skipped with a message when it is absent).
"""

import html
import json
import os
import re
import socket
import subprocess
import sys
import time

from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import Failures  # noqa: E402

CONNECTIONS, EVENT_STREAMS = 512, 8
SEXTANTS = range(0x1FB00, 0x1FB3C)
# A mosaic cell is the marker plus its byte; in mosaic mode the capital
# letters (0x40 to 0x5F) show as text.
MOSAIC_MARKER = 0xFE00
BLOCKS = "\u2588\u258C\u2590"  # the sextants that the Unicode block leaves out


def run(tool, workdir, *arguments):
    return subprocess.run(tool + list(arguments), cwd=workdir, check=True, text=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=300).stdout


SAMPLES = ["tsduck012-arte-fra.ts", "se-ard-deu-dan.ts", "cinegy-801-eng.ts"]
PAGES_PER_SAMPLE = 6


def listed_by_pages(tool, workdir, recording="demo.ts"):
    counts = {}
    for line in run(tool, workdir, "pages", recording).splitlines():
        words = line.split()
        if len(words) == 3 and all(word.isdigit() for word in words):
            counts[(int(words[0]), int(words[1]))] = int(words[2])
    return counts


def is_mosaic(character):
    return ord(character) in SEXTANTS or character in BLOCKS


def check_page(failures, served, tool, workdir, page, subpage, count, recording="demo.ts"):
    name = "%d.%d" % (page, subpage)
    got = served.json("/api/page/%d/%d" % (page, subpage))
    failures.check((got["page"], got["subpage"], got["count"]) == (page, subpage, count),
                   "%s: answered as %s.%s, count %s" % (name, got["page"], got["subpage"],
                                                        got["count"]))
    cells, rows = got["cells"], got["rows"]
    failures.check(len(cells) == 1200 and len(rows) == 25, name + ": not 1200 cells, 25 rows")
    plain = run(tool, workdir, "show", recording, name, "--plain").split("\n")[:25]
    for number, (row, shown) in enumerate(zip(rows, plain)):
        text = "".join(" " if is_mosaic(c) else c for c in row).rstrip()
        failures.check(text == shown, "%s row %d: %r, show draws %r" % (name, number, text, shown))
        # A character the row shows is the module's cell (the header's
        # first eight columns hold the page number instead), or a byte of
        # the identity table's that the page's national subset reads, or a
        # letter that its X/26 packets place over the cell's.
        for column, character in enumerate(row):
            if character == " " or is_mosaic(character) or (number == 0 and column < 8):
                continue
            cell = cells[number * 40 + column]
            failures.check(cell in (ord(character), MOSAIC_MARKER + ord(character))
                           or 0x20 < cell < 0x80,
                           "%s row %d column %d: cell %d, drawn %r"
                           % (name, number, column, cell, character))
    failures.check(got["html"].startswith('<div class="p">') and got["html"].count("<i") >= 1000,
                   name + ": no drawn grid")


BAD_REQUESTS = [
    # (what, request bytes, status)
    ("page below 100", b"GET /api/page/99 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("page above 899", b"GET /api/page/900 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("page of four digits", b"GET /api/page/1000 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("page not a number", b"GET /api/page/1a1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("negative subpage", b"GET /api/page/101/-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("subpage above 99", b"GET /api/page/101/100 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("empty subpage", b"GET /api/page/101/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("page not received", b"GET /api/page/150 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404),
    ("subpage not received", b"GET /api/page/101/5 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404),
    ("unknown path", b"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404),
    ("a file's path", b"GET /../../etc/passwd HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404),
    ("POST", b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", 405),
    ("HEAD", b"HEAD /api/pages HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 405),
    ("HTTP/2.0", b"GET / HTTP/2.0\r\n\r\n", 505),
    ("no version", b"GET /\r\n\r\n", 400),
    ("absolute target", b"GET http://x/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400),
    ("field without colon", b"GET / HTTP/1.1\r\nHost x\r\n\r\n", 400),
    ("folded field", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nA: b\r\n c\r\n\r\n", 400),
    ("bare LF in a field", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nA: b\nc\r\n\r\n", 400),
    ("too many fields", b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + b"A: b\r\n" * 65 + b"\r\n", 431),
    ("head too large", b"GET /" + b"a" * 9000 + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 431),
    ("query ignored", b"GET /api/page/101?x=../../etc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200),
]


def check_bad_requests(failures, served):
    for what, request, status in BAD_REQUESTS:
        got = served.raw(request)
        failures.check(got == status, "%s: status %s, not %d" % (what, got, status))


def answered(served, path, status, tries=100):
    """Whether the path gets the status within a bounded number of tries:
    connections closed by a client end on the server a moment later."""
    for _ in range(tries):
        if served.raw(b"GET " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") == status:
            return True
        time.sleep(0.1)
    return False


def check_limits(failures, served):
    # More idle connections than the server holds: each new one takes the
    # place of the one that has waited longest, so a polite request is still
    # served and the first idle ones are closed.
    idle = [socket.create_connection(("127.0.0.1", served.port), timeout=30)
            for _ in range(CONNECTIONS + 16)]
    try:
        failures.check(served.raw(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") == 200,
                       "a request past %d idle connections was not served" % len(idle))
        failures.check(idle[0].recv(1) == b"", "the oldest idle connection was kept")
    finally:
        for connection in idle:
            connection.close()
    failures.check(answered(served, b"/", 200), "no answer after the idle connections closed")

    streams = []
    try:
        for _ in range(EVENT_STREAMS):
            stream = socket.create_connection(("127.0.0.1", served.port), timeout=30)
            stream.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            failures.check(stream.recv(4096).startswith(b"HTTP/1.1 200"), "stream refused")
            streams.append(stream)
        failures.check(served.raw(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n") == 503,
                       "event stream %d past the bound was served" % (EVENT_STREAMS + 1))
    finally:
        for stream in streams:
            stream.close()
    # An idle stream finds its client gone at its next keep-alive.
    failures.check(answered(served, b"/api/events", 200, tries=300),
                   "no stream after the others closed")


def listed_when_settled(served, expected):
    """The counts /api/pages lists, once they equal the expected ones or
    after a bounded wait: the server copies what arrived ten times a second,
    so the last arrivals may be listed a moment after the end."""
    deadline = time.monotonic() + 10
    while True:
        listed = {(page["page"], entry["subpage"]): entry["count"]
                  for page in served.json("/api/pages") for entry in page["subpages"]}
        if listed == expected or time.monotonic() > deadline:
            return listed
        time.sleep(0.1)


def check_subtitles(failures, served, tool, workdir, recording="demo.ts"):
    """The served cues are those of `subs` on the same recording: the
    screen's, with their rows and colours."""
    cues = json.loads(run(tool, workdir, "subs", recording, "--format", "json"))
    got = served.json("/api/subtitles")
    failures.check(got == cues, "%s: /api/subtitles gives %d cues, subs %d%s"
                   % (recording, len(got), len(cues),
                      "" if len(got) != len(cues) else " (some differ)"))


def check_samples(failures, tool, samples):
    """Each recording played fast: every page listed as `pages` lists it,
    and the first pages fetched as `show` draws them."""
    for recording in SAMPLES:
        path = os.path.join(samples, recording)
        expected = listed_by_pages(tool, samples, recording)
        served = ServedTool(tool, samples, recording, "--speed", "1000")
        try:
            served.wait_for_end()
            listed = listed_when_settled(served, expected)
            failures.check(listed == expected, "%s: /api/pages lists %d subpages, pages %d"
                           % (recording, len(listed), len(expected)))
            for (page, subpage), count in sorted(expected.items())[:PAGES_PER_SAMPLE]:
                check_page(failures, served, tool, samples, page, subpage, count, recording)
            check_subtitles(failures, served, tool, samples, recording)
        finally:
            failures.check(served.stop() == 0, recording + ": Ctrl-C did not end the server")
        failures.check(os.path.exists(path), path)


def key(colour, label, page, subpage=None):
    return {"colour": colour, "label": label, "page": page, "subpage": subpage}


NO_KEYS = [key(c, "", None) for c in ("red", "green", "yellow", "cyan")]
# Page 100 links its sections from X/27/0 and its index key to itself; 103
# carries no X/27/0 and no labels, and its index key is page 100's.
FASTEXT = {
    100: {"keys": [key("red", "News", 101), key("green", "Weather", 102),
                   key("yellow", "Languages", 103), key("cyan", "Subtitles", 888)],
          "index": {"page": 100, "subpage": None}},
    103: {"keys": NO_KEYS, "index": {"page": 100, "subpage": None}},
}


def check_fastext_and_titles(failures, served, tool, workdir):
    """The pages' fastext keys, and their titles as `html`'s index gives
    each page's first subpage."""
    for page, fastext in FASTEXT.items():
        got = served.json("/api/page/%d" % page).get("fastext")
        failures.check(got == fastext, "/api/page/%d: fastext %s" % (page, got))
    run(tool, workdir, "html", "demo.ts", "-o", "export")
    with open(os.path.join(workdir, "export", "index.html"), encoding="utf-8") as index:
        rows = re.findall(r'<tr><td><a href="\d+\.html">(\d+)</a></td><td>.*?</td><td>\d+</td>'
                          r'<td>(.*?)</td></tr>', index.read())
    titles = {page["page"]: page["title"] for page in served.json("/api/pages")}
    exported = {int(page): html.unescape(caption) for page, caption in rows}
    failures.check(titles == exported and len(titles) > 3,
                   "/api/pages titles %s, html's index %s" % (titles, exported))


def check_duration_and_names(failures, tool, workdir):
    """--duration ends the server, with exit 0; --allow-host adds a name the
    server answers to."""
    served = ServedTool(tool, workdir, "demo.ts", "--duration", "3", "--allow-host", "tv.home")
    try:
        named = served.raw(b"GET / HTTP/1.1\r\nHost: TV.home:%d\r\n\r\n" % served.port)
        failures.check(named == 200, "a name given with --allow-host: status %s" % named)
        try:
            code = served.process.wait(30)
        except subprocess.TimeoutExpired:
            code = "still running after 30 s"
        failures.check(code == 0, "--duration 3 ended the server with %s" % code)
    finally:
        served.stop()


def main():
    workdir, tool = sys.argv[1], sys.argv[2:]
    write_demo(tool, workdir)
    expected = listed_by_pages(tool, workdir)
    failures = Failures()
    served = ServedTool(tool, workdir, "demo.ts", "--speed", "50")
    try:
        served.wait_for_end()
        listed = listed_when_settled(served, expected)
        failures.check(listed == expected, "/api/pages lists %s, pages %s" % (listed, expected))
        for (page, subpage), count in sorted(expected.items()):
            check_page(failures, served, tool, workdir, page, subpage, count)
        latest = served.json("/api/page/102")
        failures.check(latest["subpage"] in (1, 2, 3), "/api/page/102: no subpage of 102")
        check_subtitles(failures, served, tool, workdir)
        check_fastext_and_titles(failures, served, tool, workdir)
        for path in ("/", "/subtitles", "/pages", "/viewer.css"):
            failures.check(served.get(path)[0] == 200, path + " not served")
        check_bad_requests(failures, served)
        check_limits(failures, served)
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)
    check_duration_and_names(failures, tool, workdir)
    samples = os.environ.get("TELETEXT_SAMPLES_DIR", "")
    if samples and os.path.isdir(samples):
        check_samples(failures, tool, samples)
    else:
        print("no shared recordings in %r: only the demo recording was served" % samples)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
