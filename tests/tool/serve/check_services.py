"""The server's services, search and live start over HTTP on 127.0.0.1:
on a recording with two teletext PIDs and no PSI (pages on one, subtitles
on the other) the pages' PID plays first and a switch plays the other one
and back, with the pages of the one playing; a search finds the words of
the demo's page 103 and follows the subtitle page as it changes; a server
on a UDP input answers, and says it waits for the stream, before the first
datagram, and serves page 100 once the stream comes. Every wait is bounded.

  check_services.py WORKDIR FIXTURES TOOL...   FIXTURES: the encoder's program
"""

import http.client
import json
import os
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import Failures  # noqa: E402

PAGES_PID, SUBTITLES_PID = 0x0201, 0x0202
PACKET, PER_DATAGRAM, SEND_SECONDS = 188, 7, 10


def request(served, method, path, headers=None):
    """(status, body) of one request with the given header fields."""
    connection = http.client.HTTPConnection("127.0.0.1", served.port, timeout=30)
    try:
        connection.request(method, path, headers=headers or {})
        answer = connection.getresponse()
        return answer.status, answer.read().decode("utf-8")
    finally:
        connection.close()


def wait_until(test, seconds=60, step=0.05):
    """The first true value of test(), or None after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(step)
    return None


def page_rows(served, page):
    status, body = served.get("/api/page/%d" % page)
    return json.loads(body)["rows"] if status == 200 else None


def shows(served, page, text):
    rows = page_rows(served, page)
    return rows is not None and any(text in row for row in rows)


def check_switching(failures, tool, workdir):
    served = ServedTool(tool, workdir, "two-services.ts", "--loop", "--speed", "4")
    try:
        listed = served.json("/api/services")
        pids = [service["pid"] for service in listed["services"]]
        failures.check(pids == [PAGES_PID, SUBTITLES_PID], "services listed: %s" % pids)
        by_pid = {service["pid"]: service for service in listed["services"]}
        failures.check(listed["playing"] == PAGES_PID and by_pid[PAGES_PID]["playing"],
                       "the pages' PID does not play first: %s" % listed)
        failures.check(by_pid.get(SUBTITLES_PID, {}).get("subtitlePage") == 888,
                       "the subtitle PID's page 888 is not listed: %s" % listed)
        failures.check(wait_until(lambda: shows(served, 100, "Index of the pages service")),
                       "page 100 of the pages' PID was not served")
        status, body = request(served, "POST", "/api/service/%d" % SUBTITLES_PID)
        failures.check(status == 200 and json.loads(body)["service"]["pid"] == SUBTITLES_PID,
                       "the switch to the subtitles' PID answered %d: %s" % (status, body))
        failures.check(served.get("/api/page/100")[0] == 404,
                       "page 100 of the other PID is still served after the switch")
        failures.check(wait_until(lambda: shows(served, 888, "Subtitle line")),
                       "page 888 did not come after the switch")
        failures.check(served.json("/api/info")["service"]["pid"] == SUBTITLES_PID,
                       "/api/info does not say the subtitles' PID plays")
        for path, headers, expected in [
                ("/api/service/%d" % PAGES_PID, {"Origin": "http://elsewhere.example"}, 403),
                ("/api/service/99", {}, 404),
                ("/api/service/0x201", {}, 400),
                ("/api/service/", {}, 400)]:
            status = request(served, "POST", path, headers)[0]
            failures.check(status == expected, "POST %s %s: %d, not %d"
                           % (path, headers, status, expected))
        status, _ = request(served, "POST", "/api/service/%d" % PAGES_PID,
                            {"Origin": "http://127.0.0.1:%d" % served.port})
        failures.check(status == 200, "the switch back answered %d" % status)
        failures.check(wait_until(lambda: shows(served, 100, "Index of the pages service")),
                       "page 100 did not come back with its PID")
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the switched server with %s" % code)


def search(served, words):
    """{(page, subpage): [row texts]} that a search for words finds."""
    found = served.json("/api/search?q=" + urllib.parse.quote(words))
    return {(hit["page"], hit["subpage"]): [row["text"] for row in hit["rows"]]
            for hit in found["pages"]}


def check_search(failures, tool, workdir):
    served = ServedTool(tool, workdir, "demo.ts", "--loop")
    try:
        failures.check(wait_until(lambda: (103, 0) in search(served, "DEUTSCH")),
                       "a search for page 103's title did not find it")
        hits = search(served, "deutsch aus")
        failures.check(any("Deutsch" in text for text in hits.get((103, 0), [])) and
                       any("aus" in text for text in hits.get((103, 0), [])),
                       "words on two rows of page 103 are not found with their rows: %s" % hits)
        failures.check((103, 0) not in search(served, "deutsch nowhere"),
                       "page 103 found for a word it does not hold")
        failures.check(served.get("/api/search?q=+")[0] == 400, "a blank search is not refused")
        # The subtitle page changes every two seconds: the search follows it.
        failures.check(wait_until(lambda: (888, 0) in search(served, "welcome"), 60),
                       "the first subtitle was not found on page 888")
        failures.check(wait_until(lambda: (888, 0) in search(served, "magazine"), 60),
                       "the next subtitle was not found on page 888")
        failures.check((888, 0) not in search(served, "welcome"),
                       "the subtitle that page 888 no longer shows is still found")
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the searched server with %s" % code)


def send(data, port, stopped):
    """The recording as datagrams to 127.0.0.1:port, spread over SEND_SECONDS."""
    step = PACKET * PER_DATAGRAM
    datagrams = [data[i:i + step] for i in range(0, len(data), step)]
    interval = SEND_SECONDS / len(datagrams)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sender:
        for datagram in datagrams:
            if stopped.wait(interval):
                return
            sender.sendto(datagram, ("127.0.0.1", port))


def check_live_start(failures, tool, workdir):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    with open(os.path.join(workdir, "demo.ts"), "rb") as recording:
        data = recording.read()
    # Nothing is sent until the server has answered.
    served = ServedTool(tool, workdir, "udp://127.0.0.1:%d" % port)
    stopped = threading.Event()
    sender = threading.Thread(target=send, args=(data, port, stopped), daemon=True)
    try:
        info = served.json("/api/info")
        failures.check(info["state"] == "waiting for the stream",
                       "before the first datagram /api/info says %s" % info)
        status, body = served.get("/api/page/100")
        failures.check(status == 404 and "waiting for the stream" in body,
                       "before the first datagram page 100 answers %d: %s" % (status, body))
        failures.check(served.json("/api/services")["waiting"], "the services are not awaited")
        failures.check(request(served, "POST", "/api/service/512")[0] == 409,
                       "a switch before the stream came was not refused")
        sender.start()
        failures.check(wait_until(lambda: shows(served, 100, "DEMO")),
                       "page 100 was not served once the stream came")
        failures.check(served.json("/api/info")["state"] == "playing",
                       "/api/info does not say the stream plays")
    finally:
        stopped.set()
        code = served.stop()
        if sender.is_alive():
            sender.join(30)
    failures.check(code == 0, "Ctrl-C ended the live server with %s" % code)


def main():
    workdir, fixtures, tool = sys.argv[1], sys.argv[2], sys.argv[3:]
    write_demo(tool, workdir)
    subprocess.run(tool[:-1] + [fixtures], cwd=workdir, check=True, timeout=300)
    failures = Failures()
    check_switching(failures, tool, workdir)
    check_search(failures, tool, workdir)
    check_live_start(failures, tool, workdir)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
