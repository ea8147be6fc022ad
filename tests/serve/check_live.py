"""teletext serve on a live stream: the demo recording sent as UDP
datagrams to 127.0.0.1 at its own pace, seven packets a datagram, while
the viewer is open in headless Chromium: page 100 appears as it is sent,
then page 101 when it is typed, and pages arrive again while the stream
goes on. Every loop is bounded in count and time. Exits 77 (skipped)
without Chromium.

  check_live.py WORKDIR TOOL...
"""

import os
import shutil
import socket
import subprocess
import sys
import threading
import time

from chromium_page import Chromium
from served_tool import ServedTool

SKIPPED = 77
PACKET = 188
PER_DATAGRAM = 7
SEND_SECONDS = 20  # the demo's 10 s, sent twice
WINDOW = (480, 560)
GRID = "document.getElementById('page')"


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Sender(threading.Thread):
    """Sends the recording to 127.0.0.1:port, twice over, spread evenly
    over SEND_SECONDS, until stopped."""

    def __init__(self, data, port):
        super().__init__(daemon=True)
        self.data, self.port = data, port
        self.stopped = threading.Event()
        self.sent = 0

    def run(self):
        step = PACKET * PER_DATAGRAM
        datagrams = [self.data[i:i + step] for i in range(0, len(self.data), step)] * 2
        interval = SEND_SECONDS / len(datagrams)
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
            start = time.monotonic()
            for number, datagram in enumerate(datagrams):
                if self.stopped.is_set():
                    return
                sender.sendto(datagram, ("127.0.0.1", self.port))
                self.sent = number + 1
                delay = start + (number + 1) * interval - time.monotonic()
                if delay > 0:
                    self.stopped.wait(delay)


def main():
    workdir, tool = sys.argv[1], sys.argv[2:]
    chromium_path = shutil.which("chromium")
    if chromium_path is None:
        print("no chromium on PATH: skipped")
        return SKIPPED
    os.makedirs(workdir, exist_ok=True)
    subprocess.run(tool + ["gen", "-o", "demo.ts"], cwd=workdir, check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    with open(os.path.join(workdir, "demo.ts"), "rb") as recording:
        data = recording.read()
    port = free_udp_port()
    failures = []
    sender = Sender(data, port)
    # The server surveys the stream's start before it listens: the sender
    # starts first, and the address comes once the teletext stream is found.
    sender.start()
    served = ServedTool(tool, workdir, "udp://127.0.0.1:%d" % port)
    chromium = Chromium(chromium_path, *WINDOW)
    try:
        chromium.navigate(served.url)
        if not chromium.wait_for("%s.dataset.state === 'shown' && %s.dataset.page === '100'"
                                 % (GRID, GRID)):
            failures.append("page 100 did not appear while the stream was sent")
        for key in "101":
            chromium.type_key(key)
        if not chromium.wait_for("%s.dataset.state === 'shown' && %s.dataset.page === '101'"
                                 % (GRID, GRID)):
            failures.append("page 101 did not appear when typed")
        count = int(chromium.evaluate(GRID + ".dataset.count") or 0)
        if not chromium.wait_for("Number(%s.dataset.count) > %d" % (GRID, count)):
            failures.append("page 101 did not arrive again while the stream went on")
        if sender.sent == 0 or not sender.is_alive():
            failures.append("the stream was not being sent while the viewer looked")
    finally:
        sender.stopped.set()
        chromium.close()
        code = served.stop()
        sender.join(30)
    if code != 0:
        failures.append("Ctrl-C ended the server with %s" % code)
    for message in failures:
        print("FAILED: " + message)
    print("%d checks failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
