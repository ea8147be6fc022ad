"""The page viewer of `teletext serve` in headless Chromium, as a person
uses it: page 100 comes first and looks as the HTML export draws it; 1 0 1
typed goes to page 101, the box showing the digits as they are typed; the
page updates in place as it arrives again; page 102's subpages cycle, and
hold keeps one; a page number on the page is a link; the fastext keys
under page 100 are labelled from its row 24 and go where its X/27/0 links
say (F1, the letter keys, the index key); a page not received searches
while the header ticks, and before any page has come the screen waits for
the stream; the index lists each page's title by magazine; the page fills
a desktop window in whole pixels and shows whole on a phone's 390 x 844,
and f shows it full screen;
/subtitles shows page 888's lines in order. Exits 77 (skipped) without
Chromium.

  check_viewer.py WORKDIR TOOL
"""

import json
import os
import subprocess
import sys
import time

from chromium_page import Chromium
from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import SKIPPED, Failures, find_chromium  # noqa: E402
from png_image import PngImage  # noqa: E402

PAGE = (480, 500)
# Room for the page's 12 x 20 cells, as the export draws them, and the keys
# and controls under it.
WINDOW = (480, 600)
DESKTOP = (1280, 800)
PHONE = (390, 844)
SUBTITLES = (720, 440)
SEXTANTS = set(chr(c) for c in range(0x1FB00, 0x1FB3C)) | set("\u2588\u258C\u2590")
# Cells whose pixels may differ between two screenshots of the same page:
# flashing text is caught in either phase of its animation.
MAX_DIFFERING_PIXELS = 0.02


GRID = "document.getElementById('page')"


def shown(chromium, page, seconds=30):
    return chromium.wait_for("%s.dataset.state === 'shown' && %s.dataset.page === '%d'"
                             % (GRID, GRID, page), seconds)


def grid_text(chromium, row):
    return chromium.evaluate("[...%s.children].slice(%d, %d).map(c => c.textContent).join('')"
                             % (GRID, row * 40, row * 40 + 40))


def type_page(chromium, failures, digits):
    for typed, key in enumerate(digits, 1):
        chromium.type_key(key)
        if typed < 3:
            box = chromium.evaluate("document.getElementById('box').textContent")
            failures.check(box == (digits[:typed] + "--")[:3],
                           "after %s the box shows %r" % (digits[:typed], box))


def differing_pixels(first, second, top):
    differing = 0
    for y in range(top, PAGE[1]):
        for x in range(PAGE[0]):
            if first.pixel(x, y)[:3] != second.pixel(x, y)[:3]:
                differing += 1
    return differing / (PAGE[0] * (PAGE[1] - top))


def check_first_page(chromium, failures, served, workdir, tool):
    failures.check(shown(chromium, 100), "page 100 was not shown")
    viewer_png = os.path.join(workdir, "viewer-100.png")
    chromium.screenshot(viewer_png, *PAGE)
    # The viewer with its controls, for a person to look at (docs/viewer-100.png).
    chromium.screenshot(os.path.join(workdir, "viewer-window-100.png"), *WINDOW)
    subprocess.run(tool + ["html", "demo.ts", "-o", "export"], cwd=workdir, check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    chromium.navigate("file://" + os.path.join(os.path.abspath(workdir), "export", "100.html"))
    export_png = os.path.join(workdir, "export-100.png")
    chromium.screenshot(export_png, *PAGE)
    # Below the header row, which ticks in the viewer.
    share = differing_pixels(PngImage(viewer_png), PngImage(export_png), 20)
    failures.check(share <= MAX_DIFFERING_PIXELS,
                   "page 100 in the viewer differs from the export in %.1f%% of its pixels"
                   % (share * 100))
    chromium.navigate(served.url)
    failures.check(shown(chromium, 100), "page 100 was not shown again")


def check_typing_and_update(chromium, failures, served):
    type_page(chromium, failures, "101")
    if not failures.check(shown(chromium, 101), "1 0 1 typed did not show page 101"):
        return
    rows = ["".join(c for c in row if c != " " and c not in SEXTANTS)
            for row in served.json("/api/page/101")["rows"]]
    for row in range(1, 25):
        got = grid_text(chromium, row).replace(" ", "")
        # The row under a double-height one shows its lower halves.
        failures.check(got in (rows[row], rows[row - 1]),
                       "page 101 row %d shows %r, not %r" % (row, got, rows[row]))
    chromium.evaluate("window.notReloaded = true")
    count = int(chromium.evaluate(GRID + ".dataset.count"))
    failures.check(chromium.wait_for("Number(%s.dataset.count) > %d && window.notReloaded"
                                     % (GRID, count)),
                   "page 101 was not updated in place when it came again")


def check_subpages(chromium, failures, served):
    type_page(chromium, failures, "102")
    if not failures.check(shown(chromium, 102), "page 102 was not shown"):
        return
    seen = set()
    deadline = time.monotonic() + 20
    while len(seen) < 2 and time.monotonic() < deadline:
        seen.add(chromium.evaluate(GRID + ".dataset.subpage"))
        time.sleep(0.05)
    failures.check(len(seen) >= 2, "page 102's subpages did not cycle: %s" % seen)
    chromium.type_key("h")
    held = chromium.evaluate(GRID + ".dataset.subpage")
    counts = {s["subpage"]: s["count"] for p in served.json("/api/pages") if p["page"] == 102
              for s in p["subpages"]}
    # Every other subpage arrives again while the one held stays.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        now = {s["subpage"]: s["count"] for p in served.json("/api/pages") if p["page"] == 102
               for s in p["subpages"]}
        if all(now[s] > counts[s] for s in counts):
            break
        time.sleep(0.1)
    failures.check(chromium.evaluate(GRID + ".dataset.subpage") == held,
                   "hold did not keep subpage %s" % held)
    chromium.type_key("ArrowUp")
    failures.check(chromium.wait_for("%s.dataset.subpage !== '%s'" % (GRID, held)),
                   "the up arrow did not go to the next subpage")


LINK_CENTRE = ("(() => { const c = %s.querySelector('[data-go=\"101\"]');"
               " if (!c) return null; const r = c.getBoundingClientRect();"
               " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % GRID)


def check_link(chromium, failures):
    type_page(chromium, failures, "100")
    if not failures.check(shown(chromium, 100), "100 typed did not show page 100"):
        return
    if not failures.check(chromium.wait_for(LINK_CENTRE, 10), "page 100's \"101\" is no link"):
        return
    # The page is redrawn in place each time it arrives, so the link is measured
    # again before each click, and a click that landed while it moved is tried again.
    for _ in range(5):
        box = chromium.evaluate(LINK_CENTRE)
        if box is None:
            continue
        for kind in ("mousePressed", "mouseReleased"):
            chromium.call("Input.dispatchMouseEvent", session=True, type=kind, x=box[0],
                          y=box[1], button="left", clickCount=1)
        if shown(chromium, 101, 10):
            return
    failures.check(False, "the link to 101 did not show page 101")


# The demo's page 100: row 24's four labels, X/27/0's links to its
# sections and its index link to itself.
DEMO_KEYS = [["News", "101"], ["Weather", "102"], ["Languages", "103"], ["Subtitles", "888"],
             ["Index", "100"]]
KEYS = "[...document.querySelectorAll('#fastext button')].map(b => [b.textContent, b.dataset.go])"


def check_fastext(chromium, failures):
    type_page(chromium, failures, "100")
    if not failures.check(shown(chromium, 100), "100 typed did not show page 100"):
        return
    keys = chromium.wait_for("(k => k[0][1] && k)(%s)" % KEYS, 10)
    failures.check(keys == DEMO_KEYS, "page 100's fastext keys are %s" % keys)
    # Each key goes where page 100's link says, and the index key back to
    # 100: by 101's link, and on 888, which has no X/27/0, as the default.
    for key, page in [("F1", 101), ("i", 100), ("F4", 888), ("i", 100), ("g", 102), ("i", 100),
                      ("y", 103)]:
        chromium.type_key(key)
        failures.check(shown(chromium, page, 10), "%s did not go to page %d" % (key, page))


def check_index(chromium, failures, served):
    chromium.navigate(served.url + "pages")
    rows = chromium.wait_for("(r => r.length && r)([...document.querySelectorAll('#pages tr')]"
                             ".filter(r => r.querySelector('td'))"
                             ".map(r => [...r.cells].slice(0, 3).map(c => c.textContent)))", 10)
    listed = {int(page): (title, int(subpages)) for page, title, subpages in rows or []}
    for page, title, subpages in [(100, "DEMO TELETEXT SERVICE", 1), (101, "NEWS", 1),
                                  (102, "WEATHER 1/3", 3)]:
        failures.check(listed.get(page) == (title, subpages),
                       "the index lists page %d as %s" % (page, listed.get(page)))
    headings = chromium.evaluate("[...document.querySelectorAll('#pages h2')]"
                                 ".map(h => h.textContent)")
    failures.check(headings == ["Magazine 1", "Magazine 8"], "the index's magazines: %s" % headings)
    chromium.evaluate("document.querySelector('#pages a[href=\"/?page=102&subpage=2\"]').click()")
    # Until the viewer has loaded, the index is still the document.
    failures.check(chromium.wait_for("(g => g && g.dataset.state === 'shown' && g.dataset.page === "
                                     "'102' && g.dataset.subpage === '2')(%s)" % GRID, 10),
                   "the index's link to 102/2 did not show subpage 2")


BOX = ("(e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })"
       "(document.querySelector('%s'))")


def check_screens(chromium, failures, served, workdir):
    """The page fills a desktop window and shows whole, with its keys, on a
    phone; its cells are whole pixels in both, so that nothing blurs."""
    for name, (width, height) in [("desktop", DESKTOP), ("phone", PHONE)]:
        chromium.resize(width, height)
        chromium.navigate(served.url)
        if not failures.check(shown(chromium, 100), "%s: page 100 was not shown" % name):
            continue
        for element in ("#page", "#fastext"):
            left, top, right, bottom = chromium.evaluate(BOX % element)
            failures.check(left >= 0 and top >= 0 and right <= width and bottom <= height,
                           "%s: %s at %s is not within %d x %d"
                           % (name, element, (left, top, right, bottom), width, height))
        left, top, right, bottom = chromium.evaluate(BOX % "#page")
        cell = ((right - left) / 40, (bottom - top) / 25)
        failures.check(all(x == int(x) for x in cell + (left, top)),
                       "%s: cells of %s at %s are not whole pixels" % (name, cell, (left, top)))
        failures.check(right - left >= width * 0.85 or bottom - top >= height * 0.8,
                       "%s: the page is %d x %d" % (name, right - left, bottom - top))
        chromium.screenshot(os.path.join(workdir, "viewer-%s.png" % name), width, height)
    # Full screen shows the page and its keys alone, and f again leaves it.
    chromium.type_key("f")
    failures.check(chromium.wait_for("document.fullscreenElement && getComputedStyle("
                                     "document.getElementById('controls')).display === 'none'", 10),
                   "f did not show the page full screen without its controls")
    chromium.type_key("f")
    failures.check(chromium.wait_for("!document.fullscreenElement", 10),
                   "f again did not leave full screen")
    chromium.resize(*WINDOW)


def check_waiting(chromium, failures):
    """No page at all yet, as on a live stream before its first datagram:
    the server's answers stood in for by a script, and its events stopped."""
    chromium.evaluate("""events.close();
        known.clear();
        window.fetch = async path => path === '/api/pages'
            ? new Response('[]') : new Response('{}', {status: 404});
        show()""")
    failures.check(chromium.wait_for("%s.dataset.state === 'waiting'" % GRID, 10)
                   and "waiting for the stream" in grid_text(chromium, 12),
                   "with no page received the viewer did not wait for the stream")


def check_searching(chromium, failures):
    type_page(chromium, failures, "150")
    failures.check(chromium.wait_for("%s.dataset.state === 'searching' && %s.dataset.page === "
                                     "'150'" % (GRID, GRID)), "page 150 did not search")
    failures.check(grid_text(chromium, 0)[1:4] == "150", "the header shows no 150 searching")
    header = grid_text(chromium, 0)[8:]
    failures.check(chromium.wait_for("[...%s.children].slice(8, 40).map(c => c.textContent)"
                                     ".join('') !== %s" % (GRID, json.dumps(header))),
                   "the header did not tick while page 150 searched")


def check_subtitles(chromium, failures, served, tool, workdir):
    cues = json.loads(subprocess.run(tool + ["subs", "demo.ts", "--format", "json"],
                                     cwd=workdir, check=True, text=True, timeout=300,
                                     stdout=subprocess.PIPE).stdout)
    texts = ["\n".join(line["text"] for line in cue["lines"]) for cue in cues]
    chromium.resize(*SUBTITLES)
    chromium.navigate(served.url + "subtitles")
    chromium.evaluate("""window.shown = [];
        new MutationObserver(() => {
            const text = [...document.querySelectorAll('#lines div')]
                .map(d => d.textContent).join('\\n');
            if (text && text !== window.shown[window.shown.length - 1]) window.shown.push(text);
        }).observe(document.getElementById('lines'), {childList: true, subtree: true})""")
    seen = chromium.wait_for("window.shown.length > %d && window.shown" % len(texts), 60)
    if not failures.check(seen, "fewer than %d subtitle texts were shown" % (len(texts) + 1)):
        return
    # The recording plays in a loop: what is shown follows the cues round.
    start = texts.index(seen[0]) if seen[0] in texts else -1
    expected = [texts[(start + i) % len(texts)] for i in range(len(seen))]
    failures.check(start >= 0 and seen == expected,
                   "subtitles shown %s, not in the order of %s" % (seen, texts))
    chromium.screenshot(os.path.join(workdir, "subtitles.png"), *SUBTITLES)


def main():
    workdir, tool = sys.argv[1], sys.argv[2:]
    chromium_path = find_chromium()
    if chromium_path is None:
        return SKIPPED
    write_demo(tool, workdir)
    failures = Failures()
    served = ServedTool(tool, workdir, "demo.ts", "--loop")
    chromium = Chromium(chromium_path, *WINDOW)
    try:
        chromium.navigate(served.url)
        check_first_page(chromium, failures, served, workdir, tool)
        check_typing_and_update(chromium, failures, served)
        check_subpages(chromium, failures, served)
        check_link(chromium, failures)
        check_fastext(chromium, failures)
        check_searching(chromium, failures)
        check_waiting(chromium, failures)
        check_index(chromium, failures, served)
        check_screens(chromium, failures, served, workdir)
        check_subtitles(chromium, failures, served, tool, workdir)
    finally:
        chromium.close()
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
