"""`teletext serve` on 127.0.0.1 against clients that misbehave as slow or
hostile ones do, while the demo recording plays in a loop: for each, the
misbehaving clients start and hold on, then a polite client's requests must
all be answered 200, each within the socket's time-out (a bound, never a
timed assertion of speed). Then a polite client's requests on one kept-alive
connection.

  check_abuse.py WORKDIR TOOL...     TOOL: the tool's command line (Wine too)

Every client thread ends by itself: a slow client stops once the polite
requests are done, and no loop runs without a bound.
"""

import http.client
import os
import socket
import sys
import threading

from served_tool import ServedTool, write_demo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "browser"))
from check_report import Failures  # noqa: E402

POLITE_REQUESTS = 20
SOCKET_SECONDS = 30
HEAD = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
EVENTS = b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"


def connect(receive_buffer=0):
    connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    connection.settimeout(SOCKET_SECONDS)
    return connection


class Trickling:
    """Clients that each send a head a byte every `pause` seconds and start
    again when the server cuts them, until stopped."""

    def __init__(self, port, count, pause):
        self.stop = threading.Event()
        self.connected = threading.Barrier(count + 1, timeout=SOCKET_SECONDS)
        self.threads = [threading.Thread(target=self.client, args=(port, pause), daemon=True)
                        for _ in range(count)]
        for thread in self.threads:
            thread.start()
        self.connected.wait()

    def client(self, port, pause):
        first = True
        while not self.stop.is_set():
            with connect() as connection:
                try:
                    connection.connect(("127.0.0.1", port))
                    if first:
                        first = False
                        self.connected.wait()
                    for byte in HEAD:
                        connection.sendall(bytes([byte]))
                        if self.stop.wait(pause):
                            return
                except (OSError, threading.BrokenBarrierError):
                    pass  # cut by the server: start again

    def close(self):
        self.stop.set()
        for thread in self.threads:
            thread.join(SOCKET_SECONDS)


class Holding:
    """Connections that each send `request` once and then never read."""

    def __init__(self, port, count, request, receive_buffer=0):
        self.connections = []
        for _ in range(count):
            connection = connect(receive_buffer)
            connection.connect(("127.0.0.1", port))
            if request:
                connection.sendall(request)
            self.connections.append(connection)

    def close(self):
        for connection in self.connections:
            connection.close()


def polite(port, path, first_line_only=False):
    """The status of a polite request on a connection of its own; for an
    event stream, once its head has come."""
    with connect() as connection:
        connection.connect(("127.0.0.1", port))
        connection.sendall(b"GET " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        answer = b""
        while b"\r\n" not in answer:
            chunk = connection.recv(4096)
            if not chunk:
                break
            answer += chunk
    return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else None


def polite_stream(port, tries=60):
    """Whether a polite event stream is answered 200 within a bounded number
    of tries, each a second apart: a stream whose client does not read is
    dropped a few seconds after its buffers fill."""
    stop = threading.Event()
    for _ in range(tries):
        if polite(port, b"/api/events") == 200:
            return True
        stop.wait(1)
    return False


CASES = [
    # (what, start the misbehaving clients on port, polite path)
    ("32 clients sending their heads a byte every 2 s",
     lambda port: Trickling(port, 32, 2.0), b"/api/pages"),
    ("300 clients sending their heads a byte every 2 s",
     lambda port: Trickling(port, 300, 2.0), b"/api/pages"),
    ("600 idle connections, more than the server holds",
     lambda port: Holding(port, 600, b""), b"/api/pages"),
    ("8 event streams never read",
     lambda port: Holding(port, 8, EVENTS, 4096), b"/api/pages"),
]


def check_cases(failures, served):
    for what, start, path in CASES:
        clients = start(served.port)
        try:
            statuses = [polite(served.port, path) for _ in range(POLITE_REQUESTS)]
            served_count = statuses.count(200)
            failures.check(served_count == POLITE_REQUESTS, "%s: %d of %d polite requests served"
                           % (what, served_count, POLITE_REQUESTS))
            if "event streams" in what:
                failures.check(polite_stream(served.port), what + ": no polite event stream")
        finally:
            clients.close()
        print("%s: %d of %d polite requests served" % (what, served_count, POLITE_REQUESTS))


def check_keep_alive(failures, served):
    """A polite client's requests on one connection: each answered, with the
    connection kept, until it asks for a close."""
    connection = http.client.HTTPConnection("127.0.0.1", served.port, timeout=SOCKET_SECONDS)
    try:
        peers = set()
        for path in ("/api/pages", "/api/info", "/", "/viewer.css"):
            connection.request("GET", path)
            answer = connection.getresponse()
            answer.read()
            failures.check(answer.status == 200, "%s: status %d on a kept connection"
                           % (path, answer.status))
            failures.check(answer.getheader("Connection") == "keep-alive",
                           path + ": connection not kept")
            peers.add(connection.sock.getsockname() if connection.sock else None)
        failures.check(len(peers) == 1, "the requests took %d connections" % len(peers))
        connection.request("GET", "/api/pages", headers={"Connection": "close"})
        answer = connection.getresponse()
        answer.read()
        failures.check(answer.getheader("Connection") == "close", "a close asked for not said")
    finally:
        connection.close()


def main():
    workdir, tool = sys.argv[1], sys.argv[2:]
    write_demo(tool, workdir)
    failures = Failures()
    served = ServedTool(tool, workdir, "demo.ts", "--loop", "--speed", "20")
    try:
        check_cases(failures, served)
        check_keep_alive(failures, served)
    finally:
        code = served.stop()
    failures.check(code == 0, "Ctrl-C ended the server with %s" % code)
    return failures.report()


if __name__ == "__main__":
    sys.exit(main())
