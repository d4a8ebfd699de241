"""What the user sees and does, through the accessibility bus (AT-SPI) and the X pointer and
keyboard (xdotool): widgets are found by role and name, pressed at their centre, typed into.
Every read goes through `bus`: a read the bus gave up on is tried again."""
import math
import subprocess
import time

import pyatspi
from gi.repository import GLib

from watch import PING_LIMIT

NOTICE_KINDS = {"加载中", "进度", "消息", "成功", "错误", "提示"}
# AT-SPI gives up on a read the client has not answered within 0.8 s (once the client is past its
# start): the read raises D-Bus's "no reply", or, for the reads that never raise (a state, a child
# count, a name, a child), gives its stand-in for a failure (a state of DEFUNCT alone, -1, "",
# None). A node that is gone gives the same at once. The window may stay unanswered up to
# PING_LIMIT without a fault (watch.py; the ping watch judges a longer stall), so a read the bus
# gave up on is tried until that much has passed; any other failure is final at once.
BUS_TIMEOUT = 0.8
READ_TRIES = 1 + math.ceil(PING_LIMIT / BUS_TIMEOUT)
NO_REPLY = "Did not receive a reply"
GONE = "No such object path"


def bus(read, failed=lambda value: False):
    """`read()`, one read over the accessibility bus, tried again while the bus gives up on it:
    when it raises "no reply", or gives what `failed` calls a stand-in after the bus's whole
    time-out."""
    for attempt in range(READ_TRIES):
        last = attempt + 1 == READ_TRIES
        began = time.monotonic()
        try:
            value = read()
        except GLib.Error as error:
            if last or NO_REPLY not in str(error):
                raise
            continue
        if last or not failed(value) or time.monotonic() - began < BUS_TIMEOUT:
            return value


def children(acc):
    count = bus(lambda: acc.childCount, failed=lambda n: n < 0)
    return [bus(lambda i=i: acc.getChildAtIndex(i), failed=lambda child: child is None) for i in range(count)]


def has_state(acc, state):
    return bus(acc.getState, failed=lambda states: states.contains(pyatspi.STATE_DEFUNCT)).contains(state)


class Node:
    """One accessible widget as read at one moment (its place is read when asked for)."""

    def __init__(self, acc, role, name, description):
        self.acc, self.role, self.name, self.description = acc, role, name, description

    @property
    def box(self):
        try:
            ext = bus(lambda: self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            return ext.x, ext.y, ext.width, ext.height
        except Exception:
            return 0, 0, 0, 0

    @property
    def centre(self):
        x, y, w, h = self.box
        return x + w // 2, y + h // 2

    def __repr__(self):
        return f"{self.role}:{self.name!r}"


def text_property(acc, name):
    return bus(lambda: getattr(acc, name), failed=lambda text: not text) or ""


def read(acc):
    return Node(acc, bus(acc.getRoleName), text_property(acc, "name"), text_property(acc, "description"))


def _text_of(node):
    try:
        return bus(lambda: node.acc.queryText().getText(0, -1))
    except Exception:
        return ""


def showing(acc):
    try:
        return has_state(acc, pyatspi.STATE_SHOWING)
    except Exception:
        return False


class Screen:
    def __init__(self, pid, display):
        self.pid = pid
        self.display = display
        self.app = None
        self.notices = []  # (seconds since start, kind, text), in order, each once
        self.start = time.monotonic()
        self._last_notice = None

    def application(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and bus(app.get_process_id) == self.pid and bus(lambda: app.childCount):
                        self.app = app
                        return app
                except Exception:
                    pass
            time.sleep(0.3)
        raise TimeoutError("the client never showed on the accessibility bus")

    def nodes(self, limit=4000):
        """Every showing widget of the client's windows, depth first."""
        out, stack = [], children(self.app)[::-1]
        while stack and len(out) < limit:
            acc = stack.pop()
            if acc is None or not showing(acc):
                continue
            try:
                out.append(read(acc))
            except GLib.Error as error:  # a widget deleted while the page is listed is not on it
                if GONE not in str(error):
                    raise
                continue
            try:
                stack.extend(children(acc)[::-1])
            except Exception:
                pass
        return out

    def find(self, role=None, name=None, contains=None, description=None):
        return [n for n in self.nodes()
                if (role is None or n.role == role) and (name is None or n.name == name)
                and (contains is None or contains in n.name)
                and (description is None or n.description == description)]

    def notice(self):
        """The notice showing now as (kind, text), or None; remembered in `notices`."""
        found = None
        try:
            for window in children(self.app):
                for child in children(window) if window else []:
                    kind = text_property(child, "description") if child is not None else None
                    if kind in NOTICE_KINDS and showing(child):
                        found = (kind, text_property(child, "name"))
        except Exception:
            pass
        if found and found != self._last_notice:
            self.notices.append((round(time.monotonic() - self.start, 2),) + found)
        self._last_notice = found
        return found

    def wait(self, what, timeout, every=0.2):
        """Waits until what() is true (returns its value), reading notices meanwhile."""
        deadline = time.monotonic() + timeout
        while True:
            self.notice()
            value = what()
            if value or time.monotonic() > deadline:
                return value
            time.sleep(every)

    def wait_for(self, timeout=30, **query):
        found = self.wait(lambda: self.find(**query), timeout)
        if not found:
            raise TimeoutError(f"nothing showed like {query}")
        return found[0]

    def pause(self, seconds):
        self.wait(lambda: False, seconds)

    # ---- pointer and keyboard ---------------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30,
                       env={"DISPLAY": self.display, "PATH": "/usr/bin:/bin"})

    def click(self, node_or_point):
        x, y = node_or_point.centre if isinstance(node_or_point, Node) else node_or_point
        self.xdotool("mousemove", "--sync", x, y, "click", "1")
        time.sleep(0.15)

    def fill(self, query, text, tries=3, pick=None):
        """Clicks the field (the first like `query`, or the one `pick` chooses of them), waits for
        its focus, replaces its text by typing, and checks what it holds (a loaded machine may
        drop the first keys before the focus comes)."""
        for _ in range(tries):
            field = self.wait_for(**query) if pick is None else pick(self.wait(lambda: self.find(**query), 30))
            self.click(field)
            self.wait(lambda: has_state(field.acc, pyatspi.STATE_FOCUSED), 5, every=0.1)
            self.key("ctrl+a", "BackSpace")
            self.type(text)
            if query.get("role") == "password text":
                time.sleep(0.3)  # its text is not told to assistive tools: nothing to check
                return field
            held = self.wait(lambda: _text_of(field) == text, 5, every=0.1)
            if held:
                return field
        raise RuntimeError(f"could not type {text!r} into {query}")

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def key(self, *keys):
        self.xdotool("key", *keys)
