"""One case's world: a private desktop, the stand-in server, the hostile server in front of it and
the real client pointed at the hostile server. Everything is started here and stopped by `close`,
each process by its own id."""
import json
import os
import re
import signal
import subprocess
import sys
import threading
import time

from desktop import Desktop
from screen import Screen

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The sanitizer's quarantine keeps freed memory for a while (256 MB by default): kept small, the
# resident memory shows what the client holds, not what it freed.
ASAN_EXTRA = "quarantine_size_mb=4:thread_local_quarantine_size_kb=64"

BROWSER_RECORDER = """#!/bin/sh
echo "$@" >> "{log}"
"""


class HostileServer:
    """The hostile server process: rules in, events out."""

    def __init__(self, upstream, lifetime):
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "hostile_server.py"), "--upstream", str(upstream),
             "--lifetime", str(lifetime)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            start_new_session=True)
        first = json.loads(self.process.stdout.readline())
        self.port, self.probe = first["port"], first["probe"]
        self.events = []
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            event = json.loads(line)
            with self.lock:
                self.events.append(event)
                self.lock.notify_all()

    def send(self, **command):
        self.process.stdin.write(json.dumps(command, ensure_ascii=False) + "\n")
        self.process.stdin.flush()

    def rules(self, *rules):
        text = json.dumps(list(rules), ensure_ascii=False)
        text = text.replace("{probe}", str(self.probe)).replace("{self}", str(self.port))
        with self.lock:
            start = len(self.events)
        self.send(cmd="rules", rules=json.loads(text))
        self.wait_event(lambda e: e["event"] == "ack", 10, start)

    def mark(self):
        """Where the events from now on begin (a `start` for wait_event)."""
        with self.lock:
            return len(self.events)

    def of(self, kind, path=None):
        with self.lock:
            return [e for e in self.events if e["event"] == kind and (path is None or e.get("path") == path)]

    def wait_event(self, match, timeout, start=0):
        """The first event from the `start`-th on that matches, waiting for it up to `timeout`."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                found = next((e for e in self.events[start:] if match(e)), None)
                left = deadline - time.monotonic()
                if found or left <= 0:
                    return found
                self.lock.wait(left)

    def close(self):
        if self.process.poll() is None:
            try:
                self.send(cmd="quit")
                self.process.wait(5)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(self.process.pid, signal.SIGKILL)


class Stage:
    def __init__(self, bin_dir, lifetime=600):
        self.bin_dir = bin_dir
        self.desktop = Desktop()
        self.desktop.activate()
        self.devserver = None
        self.hostile = None
        self.client = None
        try:
            self._start_devserver()
            self.hostile = HostileServer(self.upstream, lifetime)
        except Exception:
            self.close()
            raise
        self.browser_log = self.desktop.path("browser-launches")

    def _start_devserver(self):
        self.devserver = subprocess.Popen([os.path.join(self.bin_dir, "tavrix-devserver"), "--port", "0", "--demo"],
                                          stdout=subprocess.PIPE, text=True, start_new_session=True)
        line = self.devserver.stdout.readline()
        match = re.search(r"127\.0\.0\.1:(\d+)", line)
        if not match:
            raise RuntimeError("tavrix-devserver did not start: " + line)
        self.upstream = int(match.group(1))
        # Its request lines are not needed; read so that it never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.devserver.stdout], daemon=True).start()

    def _client_env(self):
        # A system browser launched by the client runs this recorder instead.
        tools = self.desktop.path("tools")
        os.makedirs(tools, exist_ok=True)
        for name in ("xdg-open", "x-www-browser", "sensible-browser", "firefox", "chromium"):
            path = os.path.join(tools, name)
            with open(path, "w") as out:
                out.write(BROWSER_RECORDER.format(log=self.browser_log))
            os.chmod(path, 0o755)
        env = {**os.environ, **self.desktop.env}
        env.update(
            PATH=tools + ":" + env.get("PATH", "/usr/bin:/bin"), BROWSER=os.path.join(tools, "xdg-open"),
            QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QTWEBENGINE_DISABLE_SANDBOX="1",
            LANG="zh_CN.UTF-8", LC_ALL="",
            # The web pages' own accessibility tree is not read here; built for every preview, it
            # holds the window for seconds.
            QTWEBENGINE_CHROMIUM_FLAGS="--disable-renderer-accessibility",
            VELMORA_CORE_DEMO_SEED=os.path.join(ROOT, "platform", "velmora_core", "demo_seed.json"),
            VELMORA_CORE_DEMO_SERVER=f"http://127.0.0.1:{self.hostile.port}",
            # The spreadsheet assistant's management password of the demo, as scripts/demo sets it.
            TAVRIX_MANAGEMENT_PASSWORD_HASH="pbkdf2-sha256$120000$XxyaPnstTG6KCx0/XnyaKw==$"
                                            "A6q/yA4EzjARS6SyXZ3flU4DZ4cvFRW9M+bVrQlE4dM=")
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":" + ASAN_EXTRA
        return env

    def start_client(self):
        base = f"http://127.0.0.1:{self.hostile.port}"
        self.client_log = open(self.desktop.path("client.log"), "w")
        self.client = subprocess.Popen(
            [os.path.join(self.bin_dir, "Tavrix"), "--server", base, "--web-site", base],
            env=self._client_env(), stdout=self.client_log, stderr=subprocess.STDOUT, start_new_session=True)
        self.screen = Screen(self.client.pid, self.desktop.env["DISPLAY"])
        self.screen.application(timeout=90)
        return self.screen

    def browser_launches(self):
        try:
            with open(self.browser_log) as log:
                return [line.strip() for line in log]
        except FileNotFoundError:
            return []

    def client_alive(self):
        return self.client is not None and self.client.poll() is None

    def client_tail(self, lines=30):
        try:
            with open(self.desktop.path("client.log"), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def close(self):
        if self.client and self.client.poll() is None:
            os.killpg(self.client.pid, signal.SIGTERM)
            try:
                self.client.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.client.pid, signal.SIGKILL)
                self.client.wait(5)
        if self.hostile:
            self.hostile.close()
        if self.devserver and self.devserver.poll() is None:
            self.devserver.terminate()
            self.devserver.wait(5)
        self.desktop.close()
