"""What the user sees and does, through the accessibility bus (AT-SPI) and the X pointer and
keyboard (xdotool): widgets are found by role and name, pressed at their centre, typed into."""
import subprocess
import time

import pyatspi

NOTICE_KINDS = {"加载中", "进度", "消息", "成功", "错误", "提示"}


class Node:
    """One accessible widget as read at one moment (its place is read when asked for)."""

    def __init__(self, acc, role, name, description):
        self.acc, self.role, self.name, self.description = acc, role, name, description

    @property
    def box(self):
        try:
            ext = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return ext.x, ext.y, ext.width, ext.height
        except Exception:
            return 0, 0, 0, 0

    @property
    def centre(self):
        x, y, w, h = self.box
        return x + w // 2, y + h // 2

    def __repr__(self):
        return f"{self.role}:{self.name!r}"


def read(acc):
    return Node(acc, acc.getRoleName(), acc.name or "", acc.description or "")


def _text_of(node):
    try:
        return node.acc.queryText().getText(0, -1)
    except Exception:
        return ""


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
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
                    if app is not None and app.get_process_id() == self.pid and app.childCount:
                        self.app = app
                        return app
                except Exception:
                    pass
            time.sleep(0.3)
        raise TimeoutError("the client never showed on the accessibility bus")

    def nodes(self, limit=4000):
        """Every showing widget of the client's windows, depth first."""
        out, stack = [], [self.app.getChildAtIndex(i) for i in reversed(range(self.app.childCount))]
        while stack and len(out) < limit:
            acc = stack.pop()
            if acc is None or not showing(acc):
                continue
            out.append(read(acc))
            try:
                stack.extend(acc.getChildAtIndex(i) for i in reversed(range(acc.childCount)))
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
            for window in [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]:
                for i in range(window.childCount if window else 0):
                    child = window.getChildAtIndex(i)
                    if child is not None and child.description in NOTICE_KINDS and showing(child):
                        found = (child.description, child.name or "")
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
            self.wait(lambda: field.acc.getState().contains(pyatspi.STATE_FOCUSED), 5, every=0.1)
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
