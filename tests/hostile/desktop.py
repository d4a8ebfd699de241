"""A private desktop for one case: Xvfb, a session bus that offers only the accessibility bus, and
fresh HOME and XDG folders. Everything started here is stopped by `close`, by its own id."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

SCREEN = "1600x1000x24"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

A11Y_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"


class Desktop:
    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tavrix-hostile-")
        self.children = []
        self.env = {}
        try:
            self._make_home()
            self._start_x()
            self._start_bus()
        except Exception:
            self.close()
            raise

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def _spawn(self, argv, **kwargs):
        child = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self.children.append(child)
        return child

    def _start_x(self):
        read, write = os.pipe()
        # -noreset: the server resets when its last client leaves, and a client that connects
        # meanwhile (the accessibility registry, after the bus launcher's visit) is refused.
        self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp",
                     "-noreset", "-auth", "/dev/null"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        # Only the accessibility bus can be started on it: no keyring, no portal, no notifier.
        services = self.path("services")
        os.makedirs(services)
        shutil.copy(A11Y_SERVICE, services)
        config = self.path("bus.conf")
        with open(config, "w") as out:
            out.write(BUS_CONFIG.format(folder=self.folder, services=services))
        bus = self._spawn(["dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + config],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          env={**os.environ, **self.env})
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # Started before the client: Qt connects to the accessibility bus only when it is there;
        # the registry on it is asked once, so that it runs before the client and the harness ask.
        env = {**os.environ, **self.env}
        reply = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, check=True,
                               capture_output=True, text=True, timeout=20)
        subprocess.run(["dbus-send", "--bus=" + reply.stdout.strip(), "--dest=org.a11y.atspi.Registry",
                        "--print-reply", "/org/a11y/atspi/accessible/root",
                        "org.a11y.atspi.Accessible.GetChildren"], env=env, check=True,
                       stdout=subprocess.DEVNULL, timeout=20)

    def _make_home(self):
        home = self.path("home")
        for sub in ("config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700)
        self.env.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                        XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home + "/runtime")

    def activate(self):
        """Makes this desktop the harness's own (AT-SPI and Xlib read these at their start)."""
        os.environ.update(self.env)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def close(self):
        for child in reversed(self.children):
            if child.poll() is None:
                try:
                    os.killpg(child.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 5
        for child in self.children:
            try:
                child.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
        shutil.rmtree(self.folder, ignore_errors=True)
