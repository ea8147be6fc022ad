"""What an exported page says about each of its 25 x 40 cells, read back
from its markup, and the links of an exported file."""

from html.parser import HTMLParser

ROWS, COLUMNS = 25, 40
WHITE, BLACK = 7, 0


class Cell:
    def __init__(self, classes):
        self.foreground, self.background = WHITE, BLACK
        self.separated = "x" in classes
        self.flash = "fl" in classes
        for name in classes:
            if len(name) == 2 and name[1].isdigit() and name[0] in "fb":
                if name[0] == "f":
                    self.foreground = int(name[1])
                else:
                    self.background = int(name[1])
        self.half = None  # "u" upper or "l" lower half of a double-height cell
        self.sixths = set()
        self.mosaic = False
        self.text = ""


class _GridReader(HTMLParser):
    def __init__(self):
        super().__init__()
        self.cells, self.links, self.external = [], [], []
        self._in_grid = False
        self._cell = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        classes = (attributes.get("class") or "").split()
        if tag == "a" and "href" in attributes:
            self.links.append(attributes["href"])
        for name in ("src", "srcset"):
            if name in attributes:
                self.external.append(attributes[name])
        if tag in ("script", "link", "img", "iframe", "object"):
            self.external.append(tag)
        if tag == "div" and "p" in classes:
            self._in_grid = True
        elif self._in_grid and tag == "i":
            self._cell = Cell(classes)
            self.cells.append(self._cell)
        elif self._cell is not None and tag == "span":
            self._cell.half = classes[0]
        elif self._cell is not None and tag == "b":
            self._cell.mosaic = True
            self._cell.sixths.add(int(classes[0][1:]))

    def handle_endtag(self, tag):
        if tag == "i":
            self._cell = None
        elif tag == "div":
            self._in_grid = False

    def handle_data(self, data):
        if self._cell is not None:
            self._cell.text += data


def read_page(path):
    """The cells row by row (a list of 25 lists of 40), the hrefs, and anything
    the file would fetch."""
    reader = _GridReader()
    with open(path, encoding="utf-8") as f:
        reader.feed(f.read())
    cells = reader.cells
    if cells and len(cells) != ROWS * COLUMNS:
        raise ValueError("%s holds %d cells, not %d" % (path, len(cells), ROWS * COLUMNS))
    grid = [cells[row * COLUMNS:(row + 1) * COLUMNS] for row in range(ROWS)] if cells else []
    return grid, reader.links, reader.external
