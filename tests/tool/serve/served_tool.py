"""Runs `teletext serve` for a test: on a free port of 127.0.0.1, with the
address it prints read from its output, and stopped by Ctrl-C (SIGINT) at
the end. Every wait is bounded in time."""

import http.client
import json
import os
import signal
import socket
import subprocess
import threading
import time


def write_demo(tool, workdir):
    """The demo recording, made by the tool as demo.ts in workdir."""
    os.makedirs(workdir, exist_ok=True)
    subprocess.run(tool + ["gen", "-o", "demo.ts"], cwd=workdir, check=True,
                   stdout=subprocess.DEVNULL, timeout=300)


class ServedTool:
    def __init__(self, tool, workdir, recording, *options):
        self.errors = []
        self.ended = threading.Event()
        self.process = subprocess.Popen(
            tool + ["serve", recording, "--listen", "127.0.0.1:0", *options],
            cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.url = self._read_address(60)
        self.port = int(self.url.rstrip("/").rsplit(":", 1)[1])
        threading.Thread(target=self._watch_errors, daemon=True).start()

    def _read_address(self, seconds):
        found = {}

        def read():
            line = self.process.stdout.readline().strip()
            if line.startswith("http://127.0.0.1:"):
                found["url"] = line
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        reader.join(seconds)
        if "url" not in found:
            self.process.kill()
            raise RuntimeError("serve printed no address: " + self.process.stderr.read())
        return found["url"]

    def _watch_errors(self):
        for line in self.process.stderr:
            self.errors.append(line)
            if "the recording has ended" in line:
                self.ended.set()

    def wait_for_end(self, seconds=120):
        if not self.ended.wait(seconds):
            raise RuntimeError("the recording did not end in %d s" % seconds)

    def get(self, path, method="GET"):
        """(status, body) of one request."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.request(method, path)
            answer = connection.getresponse()
            return answer.status, answer.read().decode("utf-8")
        finally:
            connection.close()

    def json(self, path):
        status, body = self.get(path)
        if status != 200:
            raise RuntimeError("%s: status %d: %s" % (path, status, body))
        return json.loads(body)

    def raw(self, data, seconds=30):
        """The status line's code of an answer to raw request bytes."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=seconds) as connection:
            connection.sendall(data)
            answer = b""
            while b"\r\n" not in answer:
                chunk = connection.recv(4096)
                if not chunk:
                    break
                answer += chunk
        return int(answer.split(b" ", 2)[1]) if answer.startswith(b"HTTP/1.1 ") else None

    def stop(self, seconds=30):
        """Ends the server with Ctrl-C; its exit code, None when it had to be killed."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None
