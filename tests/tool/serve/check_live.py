"""teletext serve on a live stream: the server listens before the stream
comes, and the viewer, open in headless Chromium, says it waits for it;
then the demo recording is sent as UDP datagrams to 127.0.0.1 at its own
pace, seven packets a datagram: page 100 appears as it is sent,
then page 101 when it is typed, and pages arrive again while the stream
goes on. Every loop is bounded in count and time. Exits 77 (skipped)
without Chromium.

  check_live.py WORKDIR TOOL...
"""

import os
import socket
import sys
import threading
import time

from chromium_page import Chromium
from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import SKIPPED, Failures, find_chromium  # noqa: E402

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
    chromium_path = find_chromium()
    if chromium_path is None:
        return SKIPPED
    write_demo(tool, workdir)
    with open(os.path.join(workdir, "demo.ts"), "rb") as recording:
        data = recording.read()
    port = free_udp_port()
    failures = Failures()
    sender = Sender(data, port)
    # The server listens before the stream comes: the viewer opens on it,
    # and the sender starts once both are up.
    served = ServedTool(tool, workdir, "udp://127.0.0.1:%d" % port)
    chromium = Chromium(chromium_path, *WINDOW)
    try:
        chromium.navigate(served.url)
        failures.check(chromium.wait_for("document.getElementById('serviceState').textContent"
                                         " === 'waiting for the stream'"),
                       "the viewer did not say it waits for the stream")
        sender.start()
        failures.check(chromium.wait_for("%s.dataset.state === 'shown' && %s.dataset.page === '100'"
                                         % (GRID, GRID)),
                       "page 100 did not appear while the stream was sent")
        for key in "101":
            chromium.type_key(key)
        failures.check(chromium.wait_for("%s.dataset.state === 'shown' && %s.dataset.page === '101'"
                                         % (GRID, GRID)),
                       "page 101 did not appear when typed")
        count = int(chromium.evaluate(GRID + ".dataset.count") or 0)
        failures.check(chromium.wait_for("Number(%s.dataset.count) > %d" % (GRID, count)),
                       "page 101 did not arrive again while the stream went on")
        failures.check(sender.sent > 0 and sender.is_alive(),
                       "the stream was not being sent while the viewer looked")
    finally:
        sender.stopped.set()
        chromium.close()
        code = served.stop()
        if sender.is_alive():
            sender.join(30)
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
