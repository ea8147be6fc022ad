"""Opens pages of the tool's HTML export in headless Chromium and checks the
screenshots: colours of backgrounds and solid areas, the lit and dark sixths
of mosaics, concealed cells empty, double height drawn over two rows; and
that every link of the export names a file that exists.

  check_pages.py demo TELETEXT WORKDIR DRAWING_RECORDING
      the demo recording, and the one the drawing_recording program writes:
      cells whose look follows from the bytes their encoder sends, by the
      rules of the Level 1 spacing attributes
  check_pages.py recordings TELETEXT WORKDIR SAMPLES
      shared recordings: every cell of the pages richest in mosaics and
      double height, against what the page's markup says of it

Glyph shapes depend on the font, so text is checked only for having ink
and for leaving most of its cell to the background. Exits 77 (skipped) when
no Chromium or no recording is found.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from check_report import SKIPPED, Failures, find_chromium
from page_markup import COLUMNS, ROWS, read_page
from png_image import PngImage

CELL_WIDTH, CELL_HEIGHT = 12, 20
WINDOW = (480, 560)  # the page's 480 x 500 pixels and the links under it
PALETTE = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (255, 255, 0),
           (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8)
# Sixth n spans these columns and rows of its cell (rows: 3 + 4 + 3 lines
# of a 10-line cell, two pixels each).
SIXTH_COLUMNS = [(0, 6), (6, 12)]
SIXTH_ROWS = [(0, 6), (6, 14), (14, 20)]
ALL_SIXTHS = set(range(6))
RECORDINGS = ["tsduck012-arte-fra.ts", "se-ard-deu-dan.ts"]
PAGES_PER_RECORDING = 8


def screenshot(chromium, html_path, png_path):
    profile = tempfile.mkdtemp(prefix="ttx-chromium-")
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
               "--force-device-scale-factor=1", "--force-color-profile=srgb",
               "--screenshot=" + png_path, "--window-size=%d,%d" % WINDOW]
    if os.getuid() == 0:
        # Chromium's sandbox refuses to start as root.
        command.append("--no-sandbox")
    command.append("file://" + os.path.abspath(html_path))
    try:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return PngImage(png_path)


def sixth_box(sixth, separated, half):
    """The sixth's area in cell pixels (x0, x1, y0, y1) as drawn in this half,
    or None where the half does not show it."""
    x0, x1 = SIXTH_COLUMNS[sixth % 2]
    y0, y1 = SIXTH_ROWS[sixth // 2]
    if separated:
        x0, x1, y0, y1 = x0 + 1, x1 - 1, y0 + 1, y1 - 1
    if half == "u":
        y0, y1 = 2 * y0, 2 * y1
    elif half == "l":
        y0, y1 = 2 * y0 - CELL_HEIGHT, 2 * y1 - CELL_HEIGHT
    y0, y1 = max(y0, 0), min(y1, CELL_HEIGHT)
    return (x0, x1, y0, y1) if y1 - y0 >= 2 else None


class Screen:
    def __init__(self, image, name, failures):
        self.image, self.name, self.failures = image, name, failures

    def at(self, row, column, x, y):
        return self.image.pixel(column * CELL_WIDTH + x, row * CELL_HEIGHT + y)

    def cell_pixels(self, row, column):
        return [self.at(row, column, x, y)
                for y in range(CELL_HEIGHT) for x in range(CELL_WIDTH)]

    def where(self, row, column):
        return "%s row %d column %d" % (self.name, row, column)

    def blank(self, row, column, colour):
        wrong = [p for p in self.cell_pixels(row, column) if p != PALETTE[colour]]
        self.failures.check(not wrong, "%s: expected all %s, found %s" % (
            self.where(row, column), PALETTE[colour], wrong[:1]))

    def mosaic(self, row, column, foreground, background, lit,
               separated=False, half=None, flash=False):
        for sixth in range(6):
            box = sixth_box(sixth, separated, half)
            if box is None:
                continue
            x, y = (box[0] + box[1]) // 2, (box[2] + box[3]) // 2
            if sixth in lit and flash:
                continue  # may be in its dark phase
            wanted = foreground if sixth in lit else background
            found = self.at(row, column, x, y)
            self.failures.check(found == PALETTE[wanted], "%s: sixth %d expected %s, found %s" % (
                self.where(row, column), sixth, PALETTE[wanted], found))
        if separated and not half:
            # The margin around every separated sixth shows the background.
            found = self.at(row, column, 0, 0)
            self.failures.check(found == PALETTE[background], "%s: separated margin is %s" % (
                self.where(row, column), found))

    def text(self, row, column, background, needs_ink=True):
        pixels = self.cell_pixels(row, column)
        share = pixels.count(PALETTE[background]) / len(pixels)
        self.failures.check(share > 0.5, "%s: background %s covers only %.0f%%" % (
            self.where(row, column), PALETTE[background], 100 * share))
        if needs_ink:
            self.failures.check(share < 1, "%s: no glyph drawn" % self.where(row, column))


def check_links(folder, failures):
    """Every href of every exported file names a file of the export, the index
    links every page file, and no file fetches anything."""
    files = sorted(name for name in os.listdir(folder) if name.endswith(".html"))
    for name in files:
        _, links, external = read_page(os.path.join(folder, name))
        failures.check(not external, "%s fetches %s" % (name, external))
        for link in links:
            failures.check(os.path.isfile(os.path.join(folder, link)),
                           "%s links %s, which does not exist" % (name, link))
        if name == "index.html":
            missing = set(files) - set(links) - {"index.html"}
            failures.check(not missing, "index.html does not link %s" % sorted(missing))
    failures.check("index.html" in files, "no index.html in %s" % folder)
    return files


def export(teletext, recording, folder):
    result = subprocess.run([teletext, "html", recording, "-o", folder],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise SystemExit("teletext html %s failed (%d): %s" % (
            recording, result.returncode, result.stdout))


# Cells of demo page 100 and how they look; the comments give the bytes.
def demo_checks(screen):
    s = screen
    # Row 1: blue, new background, yellow, double height, "   DEMO ...".
    s.blank(1, 0, BLACK)
    s.blank(1, 1, BLUE)       # new background acts at its own cell
    s.blank(2, 1, BLUE)       # below a normal-height cell: its background
    s.blank(2, 0, BLACK)
    s.blank(2, 39, BLUE)      # lower half of a double-height space
    s.text(1, 7, BLUE)        # "D", upper half
    s.text(2, 7, BLUE)        # "D", lower half, in the row below
    # Row 6: white, new background, black, "BLACK ON WHITE ", black background.
    s.blank(6, 1, WHITE)
    s.blank(6, 17, WHITE)
    s.blank(6, 18, BLACK)     # black background acts at its own cell
    # Row 8: mosaic red and four full blocks, then the next colours.
    s.mosaic(8, 1, RED, BLACK, ALL_SIXTHS)
    s.failures.check(s.at(8, 1, 0, 0) == PALETTE[RED] and s.at(8, 1, 11, 19) == PALETTE[RED],
                     "contiguous block does not fill its cell")
    s.blank(8, 5, BLACK)      # the colour code itself: a space
    s.mosaic(8, 6, GREEN, BLACK, ALL_SIXTHS)
    s.mosaic(8, 34, WHITE, BLACK, ALL_SIXTHS)
    # Row 9: separated, then the same colours and blocks.
    s.mosaic(9, 2, RED, BLACK, ALL_SIXTHS, separated=True)
    s.mosaic(9, 35, WHITE, BLACK, ALL_SIXTHS, separated=True)
    # Row 10: mosaic white, new background, mosaic black, blocks, " #,p ".
    s.blank(10, 1, WHITE)
    s.mosaic(10, 3, BLACK, WHITE, ALL_SIXTHS)
    s.blank(10, 7, WHITE)     # mosaic space
    s.mosaic(10, 8, BLACK, WHITE, {0, 1})     # 0x23
    s.mosaic(10, 9, BLACK, WHITE, {2, 3})     # 0x2C
    s.mosaic(10, 10, BLACK, WHITE, {4, 5})    # 0x70
    s.blank(10, 12, BLACK)
    # Row 11: mosaic cyan and a staircase 0x21, 0x23, 0x27, 0x2F, 0x3F.
    for column, lit in [(1, {0}), (2, {0, 1}), (3, {0, 1, 2}), (4, {0, 1, 2, 3}),
                        (5, {0, 1, 2, 3, 4})]:
        s.mosaic(11, column, CYAN, BLACK, lit)
    # Row 14: white "Concealed answer:", conceal, "FORTY-TWO".
    s.text(14, 1, BLACK)
    for column in range(18, 28):
        s.blank(14, column, BLACK)
    # Row 15: red, new background, white, "Red background", black background.
    s.blank(15, 0, BLACK)
    s.blank(15, 1, RED)
    s.blank(15, 2, RED)
    s.text(15, 3, RED)
    s.blank(15, 17, BLACK)


# Cells of the drawing recording's page 100 (drawing_recording.cpp).
def drawing_checks(screen):
    s = screen
    # Row 2: mosaic red, double height, 0x23 0x2C 0x70 0x35, separated, the same.
    for column, separated in [(2, False), (7, True)]:
        for half, row in [("u", 2), ("l", 3)]:
            for offset, lit in enumerate([{0, 1}, {2, 3}, {4, 5}, {0, 2, 4}]):
                s.mosaic(row, column + offset, RED, BLACK, lit, separated, half)
    # Row 5: mosaic red, block, hold, mosaic green, mosaic yellow, 0x2C.
    s.mosaic(5, 2, RED, BLACK, ALL_SIXTHS)     # hold acts at its own cell
    s.mosaic(5, 3, RED, BLACK, ALL_SIXTHS)     # a colour acts after its cell
    s.mosaic(5, 4, GREEN, BLACK, ALL_SIXTHS)
    s.mosaic(5, 5, YELLOW, BLACK, {2, 3})
    # Row 6: mosaic green, block, "A", block: the capital shows as text.
    s.mosaic(6, 1, GREEN, BLACK, ALL_SIXTHS)
    s.text(6, 2, BLACK)
    s.mosaic(6, 3, GREEN, BLACK, ALL_SIXTHS)
    # Row 7: alphanumeric yellow, 0x7F: a block that fills the cell.
    s.blank(7, 1, YELLOW)
    # Row 8: mosaic red, conceal, three blocks, mosaic green, block.
    for column in range(0, 6):
        s.blank(8, column, BLACK)
    s.mosaic(8, 6, GREEN, BLACK, ALL_SIXTHS)


# The demo's page 100 links its four sections from X/27/0 and its index
# key to itself, each key labelled as row 24 names it.
DEMO_FASTEXT = [("1", "101.html", "News"), ("2", "102.html", "Weather"),
                ("3", "103.html", "Languages"), ("6", "888.html", "Subtitles"),
                ("7", "100.html", "Index 100")]


def fastext_checks(folder, image, failures):
    """The fastext keys under demo page 100: their files and labels, and each
    drawn in its colour in its fifth of the row under the page."""
    with open(os.path.join(folder, "100.html"), encoding="utf-8") as f:
        markup = f.read()
    keys = re.findall(r'<a class="k(\d)" href="([^"]+)">([^<]*)</a>',
                      markup.partition('<nav class="fx">')[2].partition("</nav>")[0])
    failures.check(keys == DEMO_FASTEXT, "demo 100.html fastext keys %s" % keys)
    width = 468 // len(DEMO_FASTEXT)
    for index, (colour, _, label) in enumerate(DEMO_FASTEXT):
        wanted = PALETTE[int(colour)]
        left = 6 + index * width
        inked = any(image.pixel(x, y) == wanted for x in range(left, left + width)
                    for y in range(500, 530))
        failures.check(inked, "demo 100.html: key %s not drawn in %s" % (label, wanted))


def run_demo(chromium, teletext, work, drawing):
    failures = Failures()
    for name, make, checks in [("demo", [teletext, "gen", "-o"], demo_checks),
                               ("drawing", [drawing], drawing_checks)]:
        recording, folder = os.path.join(work, name + ".ts"), os.path.join(work, name)
        subprocess.run(make + [recording], check=True)
        export(teletext, recording, folder)
        check_links(folder, failures)
        image = screenshot(chromium, os.path.join(folder, "100.html"),
                           os.path.join(work, name + "-100.png"))
        checks(Screen(image, name + " 100.html", failures))
        if name == "demo":
            fastext_checks(folder, image, failures)
        print("checked %s 100.html" % name)
    return failures


def check_cell(screen, row, column, cell):
    if cell.mosaic:
        screen.mosaic(row, column, cell.foreground, cell.background, cell.sixths,
                      cell.separated, cell.half, cell.flash)
    elif not cell.text:
        screen.blank(row, column, cell.background)
    elif all(unicodedata.category(c)[0] in "LNP" for c in cell.text):
        # Letters, digits and punctuation leave most of the cell empty.
        screen.text(row, column, cell.background, needs_ink=False)


def richest_pages(folder, files):
    """The pages with most mosaics and double height, first page included."""
    def score(name):
        grid, _, _ = read_page(os.path.join(folder, name))
        cells = [cell for row in grid for cell in row]
        return sum(cell.mosaic for cell in cells) + 40 * sum(cell.half == "u" for cell in cells)
    pages = [name for name in files if name != "index.html"]
    others = sorted(pages[1:], key=lambda name: (-score(name), name))
    return sorted([pages[0]] + others[:PAGES_PER_RECORDING - 1])


def run_recordings(chromium, teletext, work, samples):
    failures = Failures()
    found = [name for name in RECORDINGS if os.path.isfile(os.path.join(samples, name))]
    if not found:
        print("skipped: none of %s in %s" % (", ".join(RECORDINGS), samples))
        sys.exit(SKIPPED)
    for name in found:
        folder = os.path.join(work, name)
        export(teletext, os.path.join(samples, name), folder)
        files = check_links(folder, failures)
        for page in richest_pages(folder, files):
            grid, _, _ = read_page(os.path.join(folder, page))
            image = screenshot(chromium, os.path.join(folder, page),
                               os.path.join(work, name + "-" + page + ".png"))
            screen = Screen(image, name + " " + page, failures)
            for row in range(ROWS):
                for column in range(COLUMNS):
                    check_cell(screen, row, column, grid[row][column])
            print("checked %s %s" % (name, page))
    return failures


def main(arguments):
    mode, teletext, work = arguments[1], arguments[2], arguments[3]
    chromium = find_chromium()
    if not chromium:
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if mode == "demo":
        failures = run_demo(chromium, teletext, work, arguments[4])
    else:
        failures = run_recordings(chromium, teletext, work, arguments[4])
    return failures.report()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
