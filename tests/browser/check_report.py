"""What the checks in headless Chromium and over HTTP share: Chromium
found on PATH or the check skipped, the failures collected as the checks
go, and the report that ends a check with its exit code."""

import shutil

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these checks
MOST_SHOWN = 50


def find_chromium():
    """Chromium's path, or None after saying the check is skipped."""
    path = shutil.which("chromium")
    if path is None:
        print("skipped: no chromium on PATH (Debian: apt-get install chromium)")
    return path


class Failures:
    def __init__(self):
        self.messages = []

    def check(self, ok, message):
        if not ok:
            self.messages.append(message)
        return ok

    def report(self):
        """Prints the failures; gives the check's exit code."""
        for message in self.messages[:MOST_SHOWN]:
            print("FAILED: " + message)
        if len(self.messages) > MOST_SHOWN:
            print("... and %d more" % (len(self.messages) - MOST_SHOWN))
        print("%d checks failed" % len(self.messages) if self.messages else "all checks passed")
        return 1 if self.messages else 0
