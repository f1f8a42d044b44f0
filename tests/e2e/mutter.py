"""GNOME's compositor, mutter, headless with one virtual monitor, for the
end-to-end tests (desktop.py holds what every desktop's harness shares).

mutter draws no frame around a Wayland window: Qt draws its own, title bar
and close box included, with one of its title-bar plugins. Qt 6.4 has one,
bradient; Qt 6.8 and later have adwaita too, GNOME's look, which they take
only where the desktop's name (XDG_CURRENT_DESKTOP, or the older variables
that desktop.SESSION_VARIABLES lists) is GNOME. GNOME's session manager names it
so for every program of a GNOME desktop; mutter itself names nothing, and
neither does this session unless a test names it for the program. The
program asks for bradient wherever Qt has adwaita too
(vcl/src/platform/platform_choice.cpp), so on every release its windows get
bradient's frame (BRADIENT_FRAME), the
desktop named GNOME or not. A test drives the session the way a remote-desktop
client does, through mutter's D-Bus API on the session's private bus: a
RemoteDesktop session, tied to a ScreenCast session of the monitor, takes
pointer and key events; the screen cast's picture comes through PipeWire
(pipewire and wireplumber on the same bus), read by a GStreamer pipeline
that writes every frame as raw RGB to a pipe.
"""

import os
import subprocess
import threading
import time
import warnings

from PIL import Image

import desktop
import harness
import keysyms
from harness import poll

MONITOR_SIZE = (800, 600)  # in logical pixels
BTN_LEFT = 0x110  # from linux/input-event-codes.h
CURSOR_EMBEDDED = 1  # the screen cast's cursor-mode: the pointer is drawn in
# Where the pointer is parked, in turn: the monitor's bottom-right corner,
# where only its tip shows, in the corner that the comparisons leave out.
PARKING_CORNER = 4
FRESH_FRAME_TIMEOUT = 2.0
SYSTEM_SCHEMAS = "/usr/share/glib-2.0/schemas"
# The session's settings where GNOME's defaults do not suit a test. A key
# repeats while the program has not yet seen its release, which a busy
# machine delays: a typed answer would come out with a digit many times. A
# window that shows or goes is animated, and a screenshot would catch it
# half drawn.
SETTINGS = """\
[org.gnome.desktop.peripherals.keyboard]
repeat=false

[org.gnome.desktop.interface]
enable-animations=false
"""

# bradient's frame, the same in Qt 6.4, 6.8 and 6.11: the title bar, 30
# pixels high, and 3-pixel edges in the window's own light grey, the top
# corners rounded; the program's icon at the left, the title in the middle,
# and at the right black strokes for minimise, maximise and, last, close: an
# X of 10 by 10 pixels whose middle lies 18 pixels left of the frame's right
# end and 15 below its top.
BRADIENT_FRAME = {"margins": (3, 30, 3, 3), "close box from the top-right corner": (18, 15)}

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
SCREEN_CAST = "org.gnome.Mutter.ScreenCast"
PROPERTIES = "org.freedesktop.DBus.Properties"
DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"


class Mutter(desktop.Session):
    name = "mutter"
    tools = ("mutter", "pipewire", "wireplumber", "gst-launch-1.0", "glib-compile-schemas")
    def __init__(self, log_folder, scale=1):
        super().__init__(log_folder, scale)
        # mutter scales the monitor by whole numbers in its legacy way: the
        # screen's coordinates are the monitor's device pixels, and a client
        # draws its buffers at the scale.
        self.output_size = (MONITOR_SIZE[0] * scale, MONITOR_SIZE[1] * scale)
        self.screen_scale = scale
        self.ignored_area = desktop.Rect(self.output_size[0] - PARKING_CORNER, self.output_size[1] - PARKING_CORNER,
                                         PARKING_CORNER, PARKING_CORNER)
        self._parking = [(self.output_size[0] - 1, self.output_size[1] - 1),
                         (self.output_size[0] - 2, self.output_size[1] - 1)]
        self._pointer = None
        self._buttons_held = 0
        self._frame_bytes = self.output_size[0] * self.output_size[1] * 3
        self._bus = None
        self._remote = None  # the RemoteDesktop session's interface
        self._stream = None  # the screen cast stream's object path
        self._pipeline = None
        self._frame = None
        self._frames_seen = 0
        self._frame_lock = threading.Condition()

    def session_environment(self):
        env = super().session_environment()
        env["GSETTINGS_SCHEMA_DIR"] = os.path.join(self.runtime_dir, "schemas")
        return env

    def _compile_settings(self):
        """The system's settings schemas with the session's own defaults."""
        folder = os.path.join(self.runtime_dir, "schemas")
        os.mkdir(folder)
        for name in os.listdir(SYSTEM_SCHEMAS):
            if name.endswith((".xml", ".override")):
                os.symlink(os.path.join(SYSTEM_SCHEMAS, name), os.path.join(folder, name))
        with open(os.path.join(folder, "zz-roomplan-tests.gschema.override"), "w") as f:
            f.write(SETTINGS)
        result = subprocess.run(["glib-compile-schemas", folder], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            raise RuntimeError(f"glib-compile-schemas failed: {result.stderr.strip()}")

    def start_compositor(self):
        self._compile_settings()
        # PipeWire first: the screen cast needs it when it starts.
        self.spawn("pipewire", ["pipewire"])
        poll(lambda: self.alive_or_fail() and self._exists("pipewire-0"), harness.START_TIMEOUT,
             lambda: f"PipeWire's socket{self.log_note('pipewire')}")
        self.spawn("wireplumber", ["wireplumber"])
        self.spawn(self.name, ["mutter", "--headless", "--wayland", "--no-x11",
                               "--virtual-monitor", f"{self.output_size[0]}x{self.output_size[1]}",
                               "--wayland-display=wayland-test"])
        self.wait_socket("wayland-test")
        poll(lambda: self.alive_or_fail() and self._owned(REMOTE_DESKTOP) and self._owned(SCREEN_CAST)
             and self._owned(DISPLAY_CONFIG),
             harness.START_TIMEOUT, lambda: f"mutter's remote-desktop service{self.log_note()}")
        if self.scale != 1:
            self._set_scale()
        self._start_remote_desktop()
        self._start_pipeline()
        # mutter loses the first key and the first pointer event that a
        # new remote-desktop session sends: these are thrown away.
        self.park_pointer()
        self.key_event(keysyms.from_name("Shift_L"), True)
        self.key_event(keysyms.from_name("Shift_L"), False)
        self.park_pointer()

    def _exists(self, name):
        return os.path.exists(os.path.join(self.runtime_dir, name))

    def _connection(self):
        if self._bus is None:
            import dbus
            import dbus.mainloop.glib
            # mutter tells only the client that made a stream of its PipeWire
            # node, in a signal, which takes a main loop to receive.
            self._bus = dbus.bus.BusConnection(self.bus_address, mainloop=dbus.mainloop.glib.DBusGMainLoop())
        return self._bus

    def _owned(self, name):
        return bool(self._connection().name_has_owner(name))

    def _set_scale(self):
        """Gives the monitor the session's scale, as GNOME's display
        settings do, through mutter's display configuration service."""
        import dbus
        config = self._connection().get_object(DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig")
        serial, monitors, _, _ = config.GetCurrentState(dbus_interface=DISPLAY_CONFIG)
        connector = monitors[0][0][0]
        mode = next(mode for mode in monitors[0][1] if mode[6].get("is-current"))
        if self.scale not in [float(scale) for scale in mode[5]]:
            raise AssertionError(f"mutter offers the scales {list(mode[5])} for {mode[0]}, not {self.scale}")
        temporary = dbus.UInt32(1)
        config.ApplyMonitorsConfig(serial, temporary, [(0, 0, dbus.Double(self.scale), dbus.UInt32(0), True,
                                                        [(connector, mode[0], {})])], {},
                                   dbus_interface=DISPLAY_CONFIG)

    def _start_remote_desktop(self):
        import dbus
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)
            from gi.repository import GLib
        bus = self._connection()
        remote_path = bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop").CreateSession(
            dbus_interface=REMOTE_DESKTOP)
        remote = bus.get_object(REMOTE_DESKTOP, remote_path)
        session_id = remote.Get(f"{REMOTE_DESKTOP}.Session", "SessionId", dbus_interface=PROPERTIES)
        cast_path = bus.get_object(SCREEN_CAST, "/org/gnome/Mutter/ScreenCast").CreateSession(
            {"remote-desktop-session-id": session_id}, dbus_interface=SCREEN_CAST)
        self._stream = bus.get_object(SCREEN_CAST, cast_path).RecordMonitor(
            "", {"cursor-mode": dbus.UInt32(CURSOR_EMBEDDED)}, dbus_interface=f"{SCREEN_CAST}.Session")

        node = []
        loop = GLib.MainLoop()

        def added(node_id):
            node.append(int(node_id))
            loop.quit()
        match = bus.get_object(SCREEN_CAST, self._stream).connect_to_signal(
            "PipeWireStreamAdded", added, dbus_interface=f"{SCREEN_CAST}.Stream")
        self._remote = dbus.Interface(remote, f"{REMOTE_DESKTOP}.Session")
        self._remote.Start()
        GLib.timeout_add(int(harness.START_TIMEOUT * 1000), loop.quit)
        loop.run()
        match.remove()
        if not node:
            raise AssertionError(f"mutter announced no PipeWire stream of the monitor{self.log_note()}"
                                 f"{self.log_note('pipewire')}")
        self._node = node[0]

    def _start_pipeline(self):
        self._pipeline = self.spawn("gstreamer", [
            "gst-launch-1.0", "-q", "pipewiresrc", f"path={self._node}", "always-copy=true", "!",
            # mutter records a frame only into a buffer that the pipeline has
            # given back, and drops it otherwise; when the test is slow to read
            # (a busy machine), the last frame would be lost and the picture
            # stay old. The queue gives every buffer back at once and keeps
            # the newest frame only.
            "queue", "leaky=downstream", "max-size-buffers=1", "max-size-bytes=0", "max-size-time=0", "!",
            "videoconvert", "!", f"video/x-raw,format=RGB,width={self.output_size[0]},height={self.output_size[1]}",
            "!", "fdsink", "fd=1"], stdout=subprocess.PIPE)
        threading.Thread(target=self._read_frames, args=(self._pipeline.stdout,), name="screen-cast",
                         daemon=True).start()
        with self._frame_lock:
            self._frame_lock.wait_for(lambda: self._frame is not None or self._pipeline.poll() is not None,
                                      timeout=harness.START_TIMEOUT)
        if self._frame is None:
            raise AssertionError(f"no picture from the screen cast{self.log_note('gstreamer')}")

    def _read_frames(self, pipe):
        while True:
            data = b""
            while len(data) < self._frame_bytes:
                chunk = pipe.read(self._frame_bytes - len(data))
                if not chunk:
                    pipe.close()
                    with self._frame_lock:
                        self._frame_lock.notify_all()
                    return
                data += chunk
            with self._frame_lock:
                self._frame = data
                self._frames_seen += 1
                self._frame_lock.notify_all()

    def stop_clients(self):
        if self._remote is not None:
            try:
                self._remote.Stop()
            except Exception:  # mutter is gone already
                pass
            self._remote = None
        if self._bus is not None:
            self._bus.close()
            self._bus = None

    # ---------------------------------------------------------------- pictures

    def screenshot(self):
        """The monitor's picture as an RGB image, as it is now.

        mutter sends a frame when the screen changes, but may leave out the
        last one of a quick run of changes, the picture then staying old
        until the next. So while the pointer is parked, it is moved to the
        other parking place, which draws the screen again, until a frame
        comes that was made after that move."""
        self.alive_or_fail()
        with self._frame_lock:
            seen = self._frames_seen
        if self._pointer in self._parking and not self._buttons_held:
            def fresh():
                other = self._parking[1 - self._parking.index(self._pointer)]
                self.move_to(*other)
                with self._frame_lock:
                    return self._frame_lock.wait_for(lambda: self._frames_seen > seen, timeout=FRESH_FRAME_TIMEOUT)
            poll(fresh, harness.WINDOW_TIMEOUT, lambda: f"a new frame of the screen cast{self.log_note('gstreamer')}",
                 interval=0)
        with self._frame_lock:
            data = self._frame
        return Image.frombytes("RGB", self.output_size, data)

    def park_pointer(self):
        self.move_to(*self._parking[0])

    # ---------------------------------------------------------------- input

    def move_to(self, x, y):
        if not (0 <= x < self.output_size[0] and 0 <= y < self.output_size[1]):
            raise ValueError(f"({x}, {y}) lies outside the {self.output_size} monitor")
        self._remote.NotifyPointerMotionAbsolute(self._stream, float(x), float(y))
        self._pointer = (x, y)
        self._settle_input()

    def press(self):
        self._buttons_held += 1
        self._remote.NotifyPointerButton(BTN_LEFT, True)
        self._settle_input()

    def release(self):
        self._buttons_held = max(0, self._buttons_held - 1)
        self._remote.NotifyPointerButton(BTN_LEFT, False)
        self._settle_input()

    def key_event(self, keysym, pressed):
        self._remote.NotifyKeyboardKeysym(keysym, pressed)
        self._settle_input()

    def close_request(self, program):
        """Asks the focused window to close with mutter's own key for it."""
        program.activate()
        self.keys("alt+F4")

    def _settle_input(self):
        # mutter answers the call once it has queued the event, before any
        # client saw it; a moment lets the program take each in turn, as a
        # person's hand would.
        time.sleep(0.02)


class MutterTestCase(desktop.DesktopTestCase):
    session_class = Mutter
