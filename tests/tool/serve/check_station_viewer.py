"""The viewer's service picker and search box in headless Chromium, on
127.0.0.1: on a recording with two teletext PIDs and no PSI, the picker
lists both and choosing the subtitles' PID shows that PID's pages (its
page 100 is not there, its 888 is); on the demo, words typed in the box
find page 103, whose link opens it. Exits 77 (skipped) without Chromium.

  check_station_viewer.py WORKDIR FIXTURES TOOL...
"""

import os
import subprocess
import sys

from chromium_page import Chromium
from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import SKIPPED, Failures, find_chromium  # noqa: E402

WINDOW = (700, 760)
GRID = "document.getElementById('page')"
PICKER = "document.getElementById('service')"


def shown(page):
    return "%s.dataset.state === 'shown' && %s.dataset.page === '%d'" % (GRID, GRID, page)


def check_picker(failures, chromium, tool, workdir):
    served = ServedTool(tool, workdir, "two-services.ts", "--loop", "--speed", "4")
    try:
        chromium.navigate(served.url)
        failures.check(chromium.wait_for(shown(100)), "page 100 of the pages' PID is not shown")
        failures.check(chromium.wait_for("%s.options.length === 2 && !%s.hidden && %s.value === '513'"
                                         % (PICKER, PICKER, PICKER)),
                       "the picker does not list the two services with 0x0201 chosen")
        # The switch reloads the viewer: the mark set before it is gone after.
        chromium.evaluate("window.beforeSwitch = true; %s.value = '514';"
                          "%s.dispatchEvent(new Event('change'))" % (PICKER, PICKER))
        failures.check(chromium.wait_for("window.beforeSwitch === undefined && %s &&"
                                         " %s.value === '514'" % (PICKER, PICKER)),
                       "the picker did not switch to 0x0202")
        failures.check(chromium.wait_for("%s.dataset.state !== 'shown'" % GRID),
                       "page 100 is still shown on the PID that has none")
        chromium.navigate(served.url + "?page=888")
        failures.check(chromium.wait_for(shown(888)), "page 888 of the subtitles' PID not shown")
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)


def check_search_box(failures, chromium, tool, workdir):
    served = ServedTool(tool, workdir, "demo.ts", "--loop")
    try:
        chromium.navigate(served.url)
        failures.check(chromium.wait_for(shown(100)), "page 100 of the demo is not shown")
        chromium.evaluate("document.getElementById('search').value = 'deutsch aus';"
                          "document.getElementById('searchForm').requestSubmit()")
        link = "[...document.querySelectorAll('#found a')].find(a => a.textContent === '103/0')"
        failures.check(chromium.wait_for("%s !== undefined" % link),
                       "the search box did not find page 103")
        chromium.evaluate("%s.click()" % link)
        failures.check(chromium.wait_for(shown(103)), "the found page's link did not open 103")
        chromium.screenshot(os.path.join(workdir, "search-103.png"), *WINDOW)
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)


def main():
    workdir, fixtures, tool = sys.argv[1], sys.argv[2], sys.argv[3:]
    chromium_path = find_chromium()
    if chromium_path is None:
        return SKIPPED
    write_demo(tool, workdir)
    subprocess.run(tool[:-1] + [fixtures], cwd=workdir, check=True, timeout=300)
    failures = Failures()
    chromium = Chromium(chromium_path, *WINDOW)
    try:
        check_picker(failures, chromium, tool, workdir)
        check_search_box(failures, chromium, tool, workdir)
    finally:
        chromium.close()
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
