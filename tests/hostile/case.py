"""What every case shares: the checks that hold in all of them and the record of one run."""
import time

from limits import PING_LIMIT, RSS_LIMIT_MB
from watch import CPU_LIMIT, MemoryWatch, PingWatch, activity, stretched

# A sender that gets this much out has not been cut: the client read on without a bound (the same
# in both builds: what a sender gets out does not depend on the build).
CUT_LIMIT_BYTES = 64 << 20

LOGIN = "/app/sys/user/login"
PROJECT_LIST = "/im-p/api/v1/project/list"
# A question in the workspace goes out here; its answer comes over the WebSocket.
QUESTION = "/im-p/api/v1/project/p/chat_or_expert"
SHEET_ANSWER = "/im-p/api/v1/project/excel/chat"
SOCKET = "/app/base/ws"
# The client is at rest once its window answers a ping sent from then on and it used at most
# CPU_LIMIT of a core REST_SECONDS seconds in a row. A step whose verdict needs the client done
# (nothing more will come of what it was sent) waits for that, at most REST_LIMIT stretched for
# the machine's load and build; never a fixed pause.
REST_SECONDS = 2
REST_LIMIT = 30


class Run:
    """One case on one stage: its findings, its figures, and the watches on the client."""

    def __init__(self, stage):
        self.stage = stage
        self.screen = stage.screen
        self.hostile = stage.hostile
        self.failures = []
        self.figures = {}
        self.memory = None
        self.ping = PingWatch(stage.desktop.env["DISPLAY"], stage.client.pid)
        self.steps = []

    def step(self, what):
        """Marks a step, so that a freeze can be placed."""
        self.steps.append((round(time.monotonic() - self.ping.began, 1), what))

    def fail(self, text):
        self.failures.append(text)

    def check(self, ok, text):
        if not ok:
            self.fail(text)
        return ok

    def watch_memory(self):
        """The memory baseline: the client as it is now."""
        self.memory = MemoryWatch(self.stage.client.pid)

    def memory_growth(self, label, limit=RSS_LIMIT_MB):
        growth = self.memory.stop()
        self.figures[label + " peak RSS growth MB"] = growth
        self.check(growth <= limit, f"{label}: resident memory grew by {growth} MB (limit {limit} MB)")
        self.memory = None
        return growth

    def at_rest(self, what):
        """Waits until the client is at rest, reading the notices meanwhile. A client that does
        not come to rest is a finding named `what`."""
        limit = stretched(REST_LIMIT)
        start = time.monotonic()
        answering = self.ping.wait_answered(limit)
        cpu = []
        while answering and time.monotonic() - start < limit:
            cpu += activity(self.stage.client.pid, 1)[0]
            self.screen.notice()
            if len(cpu) >= REST_SECONDS and max(cpu[-REST_SECONDS:]) <= CPU_LIMIT:
                self.figures[f"s to rest {what}"] = round(time.monotonic() - start, 1)
                return True
        self.fail(f"{what}: the client did not come to rest within {round(limit)} s (the window answered: "
                  f"{answering}; CPU % each second: {cpu})")
        return False

    def requests(self, path=None, method=None):
        return [e for e in self.hostile.of("request")
                if (path is None or e["path"] == path) and (method is None or e["method"] == method)]

    def wait_request(self, path, after, timeout):
        """The first request to `path` numbered above `after`, or None."""
        return self.screen.wait(lambda: next((e for e in self.requests(path) if e["n"] > after), None), timeout)

    def last_request_number(self):
        events = self.requests()
        return events[-1]["n"] if events else 0

    def wait_flood(self, path, timeout=40):
        # Waits on the server alone: the screen of a frozen client answers nothing.
        event = self.hostile.wait_event(lambda e: e["event"] == "flood" and e["path"] == path, timeout)
        if not event:
            self.fail(f"{path}: the fast sender never finished")
            return None
        label = path.rsplit("/", 2)[-2] + "/" + path.rsplit("/", 1)[-1]
        self.figures[label + " bytes out before the cut"] = event["bytes_out"]
        self.figures[label + " sender's end"] = event["reason"]
        self.check(event["reason"] == "closed" and event["bytes_out"] <= CUT_LIMIT_BYTES,
                   f"{path}: the client did not cut the fast sender ({event['bytes_out']} bytes out, "
                   f"sender's end: {event['reason']})")
        return event

    def notices_since(self, start):
        return [n for n in self.screen.notices if n[0] >= start]

    def now(self):
        return round(time.monotonic() - self.screen.start, 2)

    def finish(self):
        """The checks of every case."""
        if self.memory:
            self.memory.stop()
        longest = self.ping.stop()
        self.figures["longest _NET_WM_PING answer s"] = longest
        if self.ping.idle_misses:
            self.figures["pings unanswered while the UI thread was idle (at s, for s)"] = self.ping.idle_misses
        steps = ", ".join(f"{at} s {what}" for at, what in self.steps)
        self.check(longest <= PING_LIMIT, f"the window did not answer _NET_WM_PING for {longest} s "
                   f"(at, for: {self.ping.freezes}; steps: {steps})")
        probes = self.hostile.of("probe")
        self.check(not probes, "requests reached the other origin: "
                   + ", ".join(f"{p['method']} {p['path']}" for p in probes))
        launches = self.stage.browser_launches()
        self.check(not launches, "the system browser was launched: " + "; ".join(launches))
        errors = self.hostile.of("error")
        self.check(not errors, "the hostile server failed: " + "; ".join(e["error"] for e in errors))
        self.check(self.stage.client_alive(), "the client ended:\n" + self.stage.client_tail())
