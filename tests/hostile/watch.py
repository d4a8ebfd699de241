"""Watches the client from outside while a case runs: its memory (/proc/<pid>/status), its CPU
(/proc/<pid>/stat) and whether its window still answers the window manager's _NET_WM_PING."""
import os
import select
import threading
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

from limits import PING_LIMIT, SANITIZED

PING_EVERY = 0.5
# An idle page uses 0-1 % of a core (both builds); a layout, a stream's handling or a rebuild tens
# of percent. A spinner left running costs 3-5 % here: CPU alone does not tell it from rest.
CPU_LIMIT = 10
# The longest freeze measured whole; a longer one shows as this and the next ping's wait.
FREEZE_CAP = 120
# poll and ppoll (x86-64): where the idle event loop (glib's) sleeps.
POLL_CALLS = {"7", "271"}


def slowdown():
    """The factor a wait's limit is stretched by, as the C++ tests' (tests/support/wait_limits.h):
    TAVRIX_TEST_SLOWDOWN when it holds a number of at least 1, else the build's own (4 in the
    sanitizer build) times one plus the machine's load per core."""
    try:
        chosen = float(os.environ.get("TAVRIX_TEST_SLOWDOWN", ""))
    except ValueError:
        chosen = 0
    if chosen >= 1:
        return chosen
    return (4 if SANITIZED else 1) * (1 + os.getloadavg()[0] / (os.cpu_count() or 1))


def stretched(seconds):
    return seconds * slowdown()


def memory_kb(pid):
    """(VmRSS, VmHWM) in kB."""
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values.get("VmRSS", 0), values.get("VmHWM", 0)


def cpu_seconds(pid):
    """The CPU time the process has used, all its threads (user and system)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def ui_wakeups(pid):
    """How often the UI thread (the process's first thread) has been switched out so far."""
    total = 0
    with open(f"/proc/{pid}/task/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"):
                total += int(rest)
    return total


def activity(pid, seconds, every=1.0):
    """The process's CPU in percent of one core and its UI thread's wakeups a second, over each
    of the next `seconds` / `every` spans. An idle page wakes a few times a second; an animation
    wakes its UI thread at the frame rate, however little it costs on this display."""
    cpu, wakeups = [], []
    before, woken, at = cpu_seconds(pid), ui_wakeups(pid), time.monotonic()
    for _ in range(int(seconds / every)):
        time.sleep(every)
        used, now_woken, now = cpu_seconds(pid), ui_wakeups(pid), time.monotonic()
        cpu.append(round(100 * (used - before) / (now - at)))
        wakeups.append(round((now_woken - woken) / (now - at)))
        before, woken, at = used, now_woken, now
    return cpu, wakeups


class MemoryWatch:
    """The peak resident memory from a baseline on: sampled every 50 ms, and the kernel's own
    high-water mark (VmHWM) at the end, so that a short peak between samples is still seen."""

    def __init__(self, pid):
        self.pid = pid
        self.baseline = memory_kb(pid)[0]
        self.hwm_before = memory_kb(pid)[1]
        self.peak = self.baseline
        self.stop_flag = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stop_flag.wait(0.05):
            try:
                self.peak = max(self.peak, memory_kb(self.pid)[0])
            except OSError:
                return

    def stop(self):
        self.stop_flag.set()
        self.thread.join(5)
        try:
            hwm = memory_kb(self.pid)[1]
            if hwm > self.hwm_before:
                self.peak = max(self.peak, hwm)
        except OSError:
            pass
        return self.growth_mb()

    def growth_mb(self):
        return round((self.peak - self.baseline) / 1024, 1)


class PingWatch:
    """Sends _NET_WM_PING to the client's top-level window every half second, as a window manager
    does, and records the longest wait for the answer on the root window (a frozen UI thread
    never answers)."""

    def __init__(self, display_name, pid):
        self.disp = xdisplay.Display(display_name)
        self.root = self.disp.screen().root
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.pid = pid
        self.atoms = {n: self.disp.intern_atom(n) for n in ("WM_PROTOCOLS", "_NET_WM_PING")}
        self.ping_atom = self.atoms["_NET_WM_PING"]
        self.window = self._client_window(pid)
        self.longest = 0.0
        self.freezes = []  # (seconds since the watch began, seconds without an answer)
        self.began = time.monotonic()
        self.counted_from = self.began
        self.pending_since = None
        self.step_longest = 0.0  # the longest wait since the last `take_longest`
        self.last_answered_sent = 0.0  # when the last answered ping was sent
        self.idle_seen = False
        self.idle_misses = []  # pings left unanswered while the UI thread sat idle
        self.every = PING_EVERY  # a case may ping more often where it times a short step
        self.stop_flag = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _client_window(self, pid):
        """The client's largest mapped top-level window (looked up again before every ping: a
        window may give way to another)."""
        pid_atom = self.disp.intern_atom("_NET_WM_PID")
        best, area = None, 0
        for window in self.root.query_tree().children:
            try:
                prop = window.get_full_property(pid_atom, X.AnyPropertyType)
                if not prop or prop.value[0] != pid:
                    continue
                protocols = window.get_wm_protocols() or []
                attrs = window.get_attributes()
                geometry = window.get_geometry()
            except Exception:  # gone meanwhile
                continue
            if self.ping_atom not in protocols:
                continue  # a window that no window manager would ping
            if attrs.map_state == X.IsViewable and geometry.width * geometry.height > area:
                best, area = window, geometry.width * geometry.height
        if best is None:
            raise RuntimeError("no mapped window of the client")
        return best

    def _ping(self, stamp):
        data = (32, [self.atoms["_NET_WM_PING"], stamp, self.window.id, 0, 0])
        message = xevent.ClientMessage(window=self.window, client_type=self.atoms["WM_PROTOCOLS"], data=data)
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.disp.flush()

    def _ui_thread_idle(self):
        """Whether the client's UI thread (its first thread) sleeps in poll, as an event loop
        with nothing to do does."""
        try:
            with open(f"/proc/{self.pid}/syscall") as call:
                number, _, nfds = call.read().split()[:3]
            with open(f"/proc/{self.pid}/stat") as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
        except (OSError, ValueError, IndexError):
            return False
        # The event loop polls several descriptors; a wait for one X reply polls one.
        return state == "S" and number in POLL_CALLS and int(nfds, 16) >= 2

    def _answered(self, stamp, deadline):
        while time.monotonic() < deadline and not self.stop_flag.is_set():
            if self._ui_thread_idle():
                self.idle_seen = True
            while self.disp.pending_events():
                ev = self.disp.next_event()
                if ev.type == X.ClientMessage and ev.window.id == self.root.id \
                        and ev.data[1][0] == self.atoms["_NET_WM_PING"] and ev.data[1][1] == stamp:
                    return True
            select.select([self.disp], [], [], 0.05)
        return False

    def _run(self):
        stamp = 1
        while not self.stop_flag.wait(self.every):
            try:
                self.window = self._client_window(self.pid)
            except RuntimeError:
                continue  # no window now: nothing to ask
            sent = time.monotonic()
            self.pending_since = sent
            self.idle_seen = False
            self._ping(stamp)
            # Waits past the limit to know how long the freeze lasted (at most FREEZE_CAP).
            answered = self._answered(stamp, sent + FREEZE_CAP)
            self.pending_since = None
            if answered:
                self.last_answered_sent = sent
            if sent < self.counted_from:
                # Sent before a restart: only the part after it counts.
                sent = self.counted_from
            waited = time.monotonic() - sent
            if waited > PING_LIMIT and self.idle_seen:
                # Qt has been seen to leave a ping unanswered for seconds after a web view starts
                # while its UI thread sat idle in its event loop: no freeze, and not counted.
                self.idle_misses.append((round(sent - self.began, 1), round(waited, 1)))
                stamp += 1
                continue
            self.longest = max(self.longest, waited)
            self.step_longest = max(self.step_longest, waited)
            if waited > PING_LIMIT:
                self.freezes.append((round(sent - self.began, 1), round(waited, 1), hex(self.window.id)))
            stamp += 1

    def restart(self):
        """Forgets the waits so far (a step whose stall is not what the case looks at)."""
        self.longest = 0.0
        self.freezes = []
        self.counted_from = time.monotonic()

    def take_longest(self):
        """The longest wait since the last call: one step's own."""
        longest, self.step_longest = self.step_longest, 0.0
        return round(longest, 2)

    def wait_answered(self, timeout):
        """Waits until the window answers a ping sent from now on (its UI thread is free again);
        false when none is answered within `timeout`."""
        since = time.monotonic()
        while time.monotonic() < since + timeout:
            if self.last_answered_sent >= since:
                return True
            time.sleep(0.1)
        return False

    def stop(self):
        self.stop_flag.set()
        self.thread.join(FREEZE_CAP + 5)
        self.disp.close()
        return round(self.longest, 2)

    def frozen(self):
        return self.longest > PING_LIMIT
