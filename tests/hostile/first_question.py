"""The first question of a fresh session, timed from the board: the window answers every ping
within FIRST_SEND_LIMIT (limits.py) while the user reads the board, opens the workspace, types and sends
the first question, and until its answer's preview shows; at the board no web engine runs, in the
client or beside it (the web view program starts when a page first may show web content)."""
import os
import time

from Xlib import X, display as xdisplay

import actions
from case import QUESTION
from limits import FIRST_SEND_LIMIT

# Pings this often, so that a short freeze is seen whole.
FINE_PING_EVERY = 0.05
# What a user reads the board for before the first click; a web engine started at the board
# (the old warm-up did, 1.5 s after it showed) would start within it.
BOARD_SECONDS = 5
# The demo's answer ends with an SVG block: once it shows, the preview pane loads the server's
# drawing of it into the web view.
PREVIEW = "/im-p/api/v1/home/svg"
ENGINE_LIBRARY = "libQt6WebEngineCore"
WEB_VIEW_PROGRAM = "tavrix-web-view"


def first_question_limit():
    """The build's limit on a machine at load under 10, twice that above."""
    return FIRST_SEND_LIMIT * (1 if os.getloadavg()[0] < 10 else 2)


def engine_in_client(pid):
    try:
        with open(f"/proc/{pid}/maps", errors="replace") as maps:
            return ENGINE_LIBRARY in maps.read()
    except OSError:
        return False


def web_view_programs(pid):
    """The client's children that are the web view program."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                name, rest = stat.read().rsplit(")", 1)
            if int(rest.split()[1]) == pid and name.split("(", 1)[1] == WEB_VIEW_PROGRAM[:15]:
                found.append(int(entry))
        except (OSError, IndexError, ValueError):
            continue
    return found


def preview_showing(run, programs):
    """Whether a window of the web view program is mapped inside the client's window."""
    disp = xdisplay.Display(run.stage.desktop.env["DISPLAY"])
    try:
        pid_atom = disp.intern_atom("_NET_WM_PID")
        stack = [disp.create_resource_object("window", run.ping.window.id)]
        while stack:
            window = stack.pop()
            try:
                owner = window.get_full_property(pid_atom, X.AnyPropertyType)
                if owner and owner.value[0] in programs and window.get_attributes().map_state == X.IsViewable:
                    return True
                stack.extend(window.query_tree().children)
            except Exception:  # a window gone meanwhile
                continue
        return False
    finally:
        disp.close()


def timed_step(run, label, limit):
    """The longest unanswered ping since the last step, recorded and checked."""
    run.ping.wait_answered(10)
    longest = run.ping.take_longest()
    run.figures[f"longest unanswered ping {label}, s"] = longest
    run.check(longest < limit, f"{label}: the window left a ping unanswered {longest} s (limit {limit} s)")


def first_question(run):
    run.ping.every = FINE_PING_EVERY
    limit = first_question_limit()
    actions.sign_in(run.screen)
    run.ping.wait_answered(10)
    run.ping.take_longest()  # the sign-in itself is the login page's
    run.step("board")
    run.screen.pause(BOARD_SECONDS)
    timed_step(run, "at the board", limit)
    pid = run.stage.client.pid
    run.check(not engine_in_client(pid), "the client loaded the web engine at the board")
    run.check(not web_view_programs(pid), "a web view program ran at the board")

    run.step("workspace")
    run.screen.click(run.screen.wait_for(role="push button", name="AI"))
    run.screen.wait_for(role="push button", name="↑")
    run.screen.fill({"role": "text", "name": "", "description": ""}, "first question")
    timed_step(run, "opening the workspace and typing", limit)

    run.step("first question")
    after = run.last_request_number()
    started = time.monotonic()
    run.screen.click(run.screen.wait_for(role="push button", name="↑"))
    run.check(run.wait_request(QUESTION, after, 15), "the first question was not sent")
    run.check(run.wait_request(PREVIEW, after, 30), "the first answer's preview was not loaded")
    programs = web_view_programs(pid)
    run.check(bool(programs), "no web view program loaded the preview")
    run.check(run.screen.wait(lambda: preview_showing(run, programs), 30), "the preview's window never showed")
    timed_step(run, "from the send to the preview", limit)
    run.figures["s from the send to the preview showing"] = round(time.monotonic() - started, 2)
    run.figures["load (1 min)"] = round(os.getloadavg()[0], 1)
    run.check(not engine_in_client(pid), "the client loaded the web engine for the preview")
