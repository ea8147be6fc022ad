"""Headless Chromium driven over its DevTools protocol on a pipe
(--remote-debugging-pipe: commands on descriptor 3, answers on 4, each
message JSON ended by a NUL byte), with one page: navigate, evaluate
script, type keys, take screenshots. Every wait is bounded in time."""

import base64
import fcntl
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class Chromium:
    def __init__(self, executable, width, height):
        self.profile = tempfile.mkdtemp(prefix="ttx-chromium-")
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()
        # Above the numbers that the child's dup2 writes.
        keep_read = fcntl.fcntl(commands_read, fcntl.F_DUPFD_CLOEXEC, 10)
        keep_write = fcntl.fcntl(answers_write, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(commands_read)
        os.close(answers_write)

        def descriptors():
            os.dup2(keep_read, 3)
            os.dup2(keep_write, 4)

        command = [executable, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1",
                   "--force-color-profile=srgb", "--remote-debugging-pipe",
                   "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height)]
        if os.getuid() == 0:
            # Chromium's sandbox refuses to start as root.
            command.append("--no-sandbox")
        command.append("about:blank")
        self.process = subprocess.Popen(command, preexec_fn=descriptors, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(keep_read)
        os.close(keep_write)
        self.next_id = 0
        self.replies = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Runtime.enable", session=True)
        self.resize(width, height)

    def resize(self, width, height):
        # The window's size is not the page's: headless Chromium keeps room
        # for a browser's frame.
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self.answers, 1 << 16)
            if not chunk:
                return
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                self.replies.put(json.loads(message))

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + 60
        while True:
            reply = self.replies.get(timeout=max(0.1, deadline - time.monotonic()))
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply["result"]

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds=30):
        """The expression's value once it is true; None after the time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        return None

    def navigate(self, url):
        self.call("Page.navigate", session=True, url=url)
        self.wait_for("document.readyState === 'complete'")

    def type_key(self, key):
        """A character, or a named key such as ArrowUp."""
        text = {"text": key} if len(key) == 1 else {}
        self.call("Input.dispatchKeyEvent", session=True, type="keyDown", key=key, **text)
        self.call("Input.dispatchKeyEvent", session=True, type="keyUp", key=key)

    def screenshot(self, path, width, height):
        shot = self.call("Page.captureScreenshot", session=True, format="png",
                         clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 1})
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, queue.Empty, OSError):
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        shutil.rmtree(self.profile, ignore_errors=True)
