#!/usr/bin/env python3
"""Runs Tavrix.exe under wine the way a user starts it and checks what the runner does.

Usage: run_runner_tests.py <bin folder> [unittest arguments]. Needs a prepared WINEPREFIX whose
session is held open and an X display (scripts/test-win32 provides them). The stand-in engine
records what it was asked to do in the file named by TAVRIX_ENGINE_REPORT; win32_probe.exe looks at
the windows from outside.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BIN = None
WAIT_SECONDS = 60
PLUGIN_ORDER = [
    "window_frame", "network_status", "file_drop", "emoji_picker", "file_dialogs", "webrtc_media",
    "close_request", "livekit_room", "local_authentication", "audio_playback", "rich_clipboard",
    "permissions", "audio_recording", "screen_capture", "screen_list", "sharing", "url_launching",
    "web_view", "window_management",
]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def parse_pairs(text):
    values = {}
    for token in text.split():
        key, _, value = token.partition("=")
        values[key] = value
    return values


def numbers(text):
    return [int(part) for part in text.split(",")]


class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tavrix-runner-")
        self.report_path = os.path.join(self.folder, "engine-report.txt")
        self.env = dict(os.environ, TAVRIX_ENGINE_REPORT=windows_path(self.report_path))
        self.runners = []

    def tearDown(self):
        for runner in self.runners:
            if runner.poll() is None:
                self.probe("close", "image=Tavrix.exe", check=False)
                try:
                    runner.wait(WAIT_SECONDS)
                except subprocess.TimeoutExpired:
                    runner.kill()
            runner.stderr.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    # -- helpers ---------------------------------------------------------------------------------

    def probe(self, *arguments, check=True):
        try:
            done = subprocess.run(["wine", os.path.join(BIN, "win32_probe.exe"), *arguments], env=self.env,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=2 * WAIT_SECONDS)
        except subprocess.TimeoutExpired as timeout:
            self.fail(f"probe {' '.join(arguments)} did not end; it said: {timeout.stdout} {timeout.stderr}")
        if check and done.returncode != 0:
            self.fail(f"probe {' '.join(arguments)} failed ({done.returncode}): {done.stdout}{done.stderr}")
        return done.stdout

    def start_runner(self, *arguments, folder=None):
        runner = subprocess.Popen(["wine", os.path.join(folder or BIN, "Tavrix.exe"), *arguments], env=self.env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True)
        self.runners.append(runner)
        return runner

    def shown_state(self, *filters):
        return parse_pairs(self.probe("find", "image=Tavrix.exe", "visible", *filters))

    def close_and_wait(self, runner):
        self.probe("close", "image=Tavrix.exe")
        return runner.wait(WAIT_SECONDS)

    def report(self):
        if not os.path.exists(self.report_path):
            return []
        with open(self.report_path, encoding="utf-8") as file:
            return file.read().splitlines()

    def assertInOrder(self, lines, expected):
        positions = []
        for line in expected:
            self.assertIn(line, lines, f"report lacks {line!r}:\n" + "\n".join(lines))
            positions.append(lines.index(line))
        self.assertEqual(positions, sorted(positions), f"{expected} out of order in:\n" + "\n".join(lines))

    # -- cases -----------------------------------------------------------------------------------

    def test_normal_run_shows_the_window_at_the_next_frame_and_exits_0_on_close(self):
        runner = self.start_runner()
        state = self.shown_state()
        self.assertEqual((state["visible"], state["maximized"]), ("1", "0"))
        left, top, width, height = numbers(state["window"])
        work_left, work_top, work_right, work_bottom = numbers(state["work"])
        self.assertEqual((width, height), (1400, 900))
        # The frame kit centres the window on the work area, keeping its size.
        self.assertEqual((left, top), (work_left + (work_right - work_left - width) // 2,
                                       work_top + (work_bottom - work_top - height) // 2))
        self.assertEqual(state["view"], state["client"], "the engine's view fills the client area")

        lines = self.report()
        client_width, client_height = numbers(state["client"])
        self.assertEqual(lines[1:3], [f"view {client_width}x{client_height}", "arguments 0"])
        self.assertIn("frame-kit window-class=TAVRIX_RUNNER_WINDOW custom-frame=0 can-be-shown=1 dpi=96", lines)
        plugins = [line.split()[1] for line in lines if line.startswith("plugin ")]
        self.assertEqual(plugins, PLUGIN_ORDER)
        # The first frame came before anyone listened: only the forced redraw reveals the window.
        self.assertInOrder(lines, ["frame 1", "plugin window_frame tavrix/window_frame", "next-frame-callback-set",
                                   "frame 2", "next-frame-callback"])

        self.probe("font-change", "image=Tavrix.exe")
        self.assertIn("fonts-reloaded", self.report())

        self.assertEqual(self.close_and_wait(runner), 0)
        last = self.report()[-1]
        self.assertRegex(last, r"^stop messages-offered=[1-9][0-9]*$")

    def test_second_start_brings_the_first_forward_maximised_and_exits_1(self):
        first = self.start_runner()
        self.shown_state()
        os.remove(self.report_path)

        second = self.start_runner("dropped argument")
        self.assertEqual(second.wait(WAIT_SECONDS), 1)
        self.assertEqual(self.report(), [], "the second start must not start an engine")
        state = parse_pairs(self.probe("find", "image=Tavrix.exe"))
        self.assertEqual((state["maximized"], state["foreground"]), ("1", "1"))
        self.assertEqual(self.close_and_wait(first), 0)

    def test_lookalike_window_of_another_program_is_left_alone(self):
        impostor = subprocess.Popen(["wine", os.path.join(BIN, "win32_probe.exe"), "impostor"], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True)
        try:
            impostor_pid = parse_pairs(impostor.stdout.readline())["pid"]
            first = self.start_runner()
            self.assertEqual(self.shown_state()["maximized"], "0", "the runner starts beside the look-alike")

            second = self.start_runner()
            self.assertEqual(second.wait(WAIT_SECONDS), 1)
            self.assertEqual(self.shown_state()["maximized"], "1")
            lookalike = parse_pairs(self.probe("find", f"pid={impostor_pid}"))
            self.assertEqual(lookalike["maximized"], "0", "the look-alike window must not be brought forward")
            self.assertEqual(self.close_and_wait(first), 0)
        finally:
            self.probe("close", f"pid={impostor_pid}", check=False)
            impostor.wait(WAIT_SECONDS)
            impostor.stdout.close()

    def test_arguments_reach_the_application_as_utf8_without_the_program_path(self):
        # Command-line text after the program path, and the argument each piece must give.
        pieces = [
            (' "a b"', "a b"),
            (" plain", "plain"),
            (r' "say \"hi\""', 'say "hi"'),
            (r' a\\\"b', 'a\\"b'),
            (" C:\\dir\\", "C:\\dir\\"),
            (r' "C:\dir\\"', "C:\\dir\\"),
            (" 中文", "中文"),
            (' "澜川 知策"', "澜川 知策"),
            (" x\ud800y", ""),  # an unpaired surrogate cannot be converted
            (' ""', ""),
            (" last", "last"),
        ]
        tail = "".join(text for text, _ in pieces)
        expected = [argument for _, argument in pieces]
        hex_tail = "".join(f"{ord(char):04x}" for char in tail)
        done = parse_pairs(self.probe("launch", windows_path(os.path.join(BIN, "Tavrix.exe")), hex_tail))
        self.assertEqual(done["exit"], "0")
        lines = self.report()
        self.assertIn(f"arguments {len(expected)}", lines)
        received = [bytes.fromhex(line[len("argument "):]).decode("utf-8")
                    for line in lines if line.startswith("argument ")]
        self.assertEqual(received, expected)

    def test_window_size_follows_the_monitor_dpi(self):
        try:
            for dpi, size in [(96, (1400, 900)), (120, (1750, 1125)), (144, (2100, 1350))]:
                with self.subTest(dpi=dpi):
                    self.probe("dpi", str(dpi))
                    if os.path.exists(self.report_path):
                        os.remove(self.report_path)
                    runner = self.start_runner()
                    state = self.shown_state()
                    self.assertEqual(tuple(numbers(state["window"])[2:]), size)
                    self.assertEqual(self.report()[0], f"monitor-dpi {dpi}")
                    self.assertEqual(self.close_and_wait(runner), 0)
        finally:
            self.probe("dpi", "96", check=False)

    def test_engine_that_cannot_start_makes_the_runner_exit_1(self):
        copy = os.path.join(self.folder, "install")
        shutil.copytree(BIN, copy, ignore=shutil.ignore_patterns("win32_*"))
        os.remove(os.path.join(copy, "data", "app.so"))

        runner = self.start_runner(folder=copy)
        self.assertEqual(runner.wait(WAIT_SECONDS), 1)
        lines = self.report()
        self.assertTrue(any(line.startswith("start-failed application library") for line in lines), lines)
        self.assertFalse([line for line in lines if line.startswith("plugin ")], "no plug-in may be registered")
        self.assertIn("engine: cannot start: the application library is missing", runner.stderr.read())

    def test_resources_carry_version_icon_and_manifest(self):
        values = parse_pairs(self.probe("resources", windows_path(os.path.join(BIN, "Tavrix.exe"))))
        self.assertEqual(values["ProductVersion"], "1.6.8")
        self.assertEqual(values["FileVersion"], "1.6.8")
        self.assertEqual(values["fixed"], "1.6.8.0")
        self.assertEqual((values["ProductName"], values["FileDescription"], values["InternalName"]),
                         ("Tavrix", "Tavrix", "Tavrix"))
        self.assertEqual(values["OriginalFilename"], "Tavrix.exe")
        self.assertEqual(values["translation"], "0409,1252")
        self.assertEqual(values["icon"], "48x48@32")
        for key in ("manifest-asInvoker", "manifest-noUiAccess", "manifest-PerMonitorV2"):
            self.assertEqual(values.get(key), "1", key)


if __name__ == "__main__":
    BIN = os.path.abspath(sys.argv[1])
    started = time.monotonic()
    result = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]], exit=False).result
    print(f"runner tests took {time.monotonic() - started:.1f} s")
    sys.exit(0 if result.wasSuccessful() else 1)
