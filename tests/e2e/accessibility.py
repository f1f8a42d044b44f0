"""What a screen reader reads of the program: its windows, captions and texts
through AT-SPI, the desktop's accessibility interface on D-Bus.

The tests bring their own bus: a private dbus-daemon that also plays the
desktop's accessibility-bus launcher (the name org.a11y.Bus, whose one method
tells applications where to register their accessible objects: on this same
bus). Qt finds the launcher on the session bus, registers the program's
widgets there, and answers queries about them. The private bus activates no
services, so nothing else starts with it.

This is how the tests read exact texts of a message box or a prompt, which a
person on Linux cannot copy: Qt copies a message box's text on Ctrl+C only on
Windows.
"""

import os
import subprocess
import threading
import warnings
from typing import FrozenSet, List, NamedTuple, Optional, Tuple

from x11 import poll

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
CALL_TIMEOUT = 10.0
# The bits of AT-SPI's state set that the tests read, by name.
STATES = {"active": 1, "enabled": 8, "focused": 12, "modal": 17, "showing": 25, "visible": 30}

# A session bus that owns no service files: an application's call to a name
# nobody owns fails at once instead of starting a program.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def missing_requirements():
    """What this machine lacks to run the bus, as a list of package names."""
    missing = []
    if not _which("dbus-daemon"):
        missing.append("dbus-daemon")
    for module, package in (("dbus", "python3-dbus"), ("gi", "python3-gi")):
        try:
            __import__(module)
        except ImportError:
            missing.append(package)
    return missing


def _which(tool):
    return any(os.access(os.path.join(d, tool), os.X_OK) for d in os.environ.get("PATH", "").split(os.pathsep))


class Node(NamedTuple):
    """One accessible object as read at one moment."""
    role: str
    name: str
    text: Optional[str]  # the contents of a text field
    selection: Optional[Tuple[int, int]]  # the first selected range of a text field
    extents: Optional[Tuple[int, int, int, int]]  # x, y, width, height on the screen
    children: List["Node"]
    states: FrozenSet[str] = frozenset()  # names from STATES

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role):
        return [node for node in self.walk() if node.role == role]

    def window(self, title):
        """The top-level window (dialog, message box) with this title, or None."""
        return next((child for child in self.children if child.name == title), None)


class AccessibilityBus:
    """A private bus on which one program run registers its accessible objects."""

    def __init__(self, folder):
        self.folder = folder
        self.address = None
        self._daemon = None
        self._loop = None
        self._server = None
        self._launcher = None
        self._client = None

    def start(self):
        """Starts the bus and returns the environment a program needs to use it."""
        import dbus
        import dbus.mainloop.glib
        import dbus.service
        with warnings.catch_warnings():
            # PyGObject's importer is older than the import system's protocol.
            warnings.simplefilter("ignore", ImportWarning)
            from gi.repository import GLib

        config = os.path.join(self.folder, "accessibility-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG)
        log = open(os.path.join(self.folder, "accessibility-bus.log"), "wb")
        self._daemon = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork",
                                         "--print-address=1"], stdout=subprocess.PIPE,
                                        stderr=log, stdin=subprocess.DEVNULL, text=True)
        log.close()
        self.address = self._daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError(f"dbus-daemon gave no address (see {log.name})")

        address = self.address

        class Launcher(dbus.service.Object):
            @dbus.service.method("org.a11y.Bus", in_signature="", out_signature="s")
            def GetAddress(self):
                return address

        # The launcher answers from a thread of its own while the tests block
        # in their queries on a second connection without a main loop.
        self._server = dbus.bus.BusConnection(address, mainloop=dbus.mainloop.glib.DBusGMainLoop())
        self._launcher = (dbus.service.BusName("org.a11y.Bus", self._server),
                          Launcher(self._server, "/org/a11y/bus"))
        self._loop = GLib.MainLoop()
        threading.Thread(target=self._loop.run, name="accessibility-bus", daemon=True).start()
        self._client = dbus.bus.BusConnection(address)

        # Qt switches its accessibility bridge on only for a screen reader,
        # which this bus has no way to announce.
        return {"DBUS_SESSION_BUS_ADDRESS": address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def stop(self):
        if self._loop:
            self._loop.quit()
        # Gives up the launcher's name while its connection is still open.
        self._launcher = None
        for connection in (self._client, self._server):
            if connection:
                connection.close()
        if self._daemon and self._daemon.poll() is None:
            self._daemon.terminate()
            self._daemon.wait(timeout=10)
        if self._daemon:
            self._daemon.stdout.close()
        self._daemon = self._loop = self._client = self._server = None

    # ---------------------------------------------------------------- reading

    def application(self, pid):
        """The program's accessible objects as they are now, from its root
        down, or None while the program has not registered them."""
        import dbus
        for name in self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "ListNames"):
            if not name.startswith(":"):
                continue
            try:
                owner = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetConnectionUnixProcessID", "s", (name,))
                if owner != pid:
                    continue
                return self._read(name, ROOT_PATH)
            except dbus.DBusException:
                # The program's other connection, the launcher's or one that is gone.
                continue
        return None

    def wait_window(self, pid, title, timeout):
        """Waits until the program shows an accessible window with this title."""
        def found():
            app = self.application(pid)
            return app.window(title) if app else None
        return poll(found, timeout, lambda: f"an accessible window titled {title!r} "
                    f"(seen: {self._titles(pid)})", interval=0.1)

    def _titles(self, pid):
        app = self.application(pid)
        return [child.name for child in app.children] if app else "no accessible objects"

    def _read(self, service, path):
        interfaces = set(self._call(service, path, ACCESSIBLE, "GetInterfaces"))
        text = selection = extents = None
        if "org.a11y.atspi.Text" in interfaces:
            text = str(self._call(service, path, "org.a11y.atspi.Text", "GetText", "ii", (0, -1)))
            if self._call(service, path, "org.a11y.atspi.Text", "GetNSelections") > 0:
                start, end = self._call(service, path, "org.a11y.atspi.Text", "GetSelection", "i", (0,))
                selection = (int(start), int(end))
        if "org.a11y.atspi.Component" in interfaces:
            # Coordinate type 0: the screen.
            extents = tuple(int(v) for v in self._call(service, path, "org.a11y.atspi.Component",
                                                       "GetExtents", "u", (0,)))
        name = self._call(service, path, "org.freedesktop.DBus.Properties", "Get", "ss", (ACCESSIBLE, "Name"))
        children = [self._read(str(child_service), str(child_path))
                    for child_service, child_path in self._call(service, path, ACCESSIBLE, "GetChildren")]
        low, high = self._call(service, path, ACCESSIBLE, "GetState")
        bits = int(low) | int(high) << 32
        states = frozenset(state for state, bit in STATES.items() if bits >> bit & 1)
        return Node(str(self._call(service, path, ACCESSIBLE, "GetRoleName")), str(name), text, selection,
                    extents, children, states)

    def _call(self, service, path, interface, method, signature="", args=()):
        return self._client.call_blocking(service, path, interface, method, signature, args,
                                          timeout=CALL_TIMEOUT)
