"""A pointer for a compositor that has none: a tiny Wayland client, written
against the wire format directly, that makes a virtual pointer through the
wlroots virtual-pointer protocol (zwlr_virtual_pointer_manager_v1) and moves
and clicks it.

A headless compositor has no input devices, and no Debian package carries a
client or Python bindings for this protocol, so this module speaks it itself.

The wire format: every message is a header of two 32-bit words in the host's
byte order, the object's id and (message size << 16 | opcode), followed by
the arguments, each padded to 32 bits. A uint is one word; a string is its
length with the closing NUL, then its bytes and the NUL, padded; an object or
a new id is the object's id. The ids of the objects a client makes count up
from 2; 1 is the display.
"""

import socket
import struct
import time

BTN_LEFT = 0x110  # from linux/input-event-codes.h
PRESSED, RELEASED = 1, 0
REPLY_TIMEOUT = 20.0

DISPLAY_ID = 1
# Requests, by interface: opcode of each request this client sends.
DISPLAY_SYNC, DISPLAY_GET_REGISTRY = 0, 1
REGISTRY_BIND = 0
MANAGER_CREATE_VIRTUAL_POINTER = 0
POINTER_MOTION_ABSOLUTE, POINTER_BUTTON, POINTER_FRAME, POINTER_DESTROY = 1, 2, 4, 8
# Events this client reads.
DISPLAY_ERROR, DISPLAY_DELETE_ID = 0, 1
REGISTRY_GLOBAL = 0
CALLBACK_DONE = 0

HEADER = struct.Struct("=II")
WORD = struct.Struct("=I")


class WaylandError(RuntimeError):
    """The compositor reported a protocol error, or could not be reached."""


def _uint(value):
    return WORD.pack(value & 0xFFFFFFFF)


def _string(text):
    data = text.encode("utf-8") + b"\0"
    return _uint(len(data)) + data + b"\0" * (-len(data) % 4)


def _read_string(payload, offset):
    """The string at `offset` and the offset after it."""
    (length,) = WORD.unpack_from(payload, offset)
    start = offset + 4
    text = payload[start:start + length - 1].decode("utf-8", "replace") if length else None
    return text, start + length + (-length % 4)


class Connection:
    """One client connection to the compositor's socket."""

    def __init__(self, socket_path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(REPLY_TIMEOUT)
        try:
            self._socket.connect(socket_path)
        except OSError as error:
            self._socket.close()
            raise WaylandError(f"cannot connect to {socket_path}: {error}") from error
        self._next_id = DISPLAY_ID + 1
        self._incoming = b""
        self._awaited_callbacks = set()
        self.globals = {}  # interface name -> (global name, version)
        self._registry = self.new_id()
        self.send(DISPLAY_ID, DISPLAY_GET_REGISTRY, _uint(self._registry))
        # The registry announces every global before the reply to a sync.
        self.roundtrip()

    def close(self):
        self._socket.close()

    def new_id(self):
        object_id = self._next_id
        self._next_id += 1
        return object_id

    def send(self, object_id, opcode, payload=b""):
        size = HEADER.size + len(payload)
        self._socket.sendall(HEADER.pack(object_id, size << 16 | opcode) + payload)

    def bind(self, interface, version):
        """Binds a global of the compositor and returns the new object's id."""
        if interface not in self.globals:
            raise WaylandError(f"the compositor offers no {interface} "
                               f"(it offers {', '.join(sorted(self.globals))})")
        name, offered = self.globals[interface]
        if offered < version:
            raise WaylandError(f"the compositor offers {interface} version {offered}, not {version}")
        object_id = self.new_id()
        self.send(self._registry, REGISTRY_BIND, _uint(name) + _string(interface) + _uint(version) + _uint(object_id))
        return object_id

    def roundtrip(self):
        """Waits until the compositor has handled every request sent so far;
        raises its protocol error if one of them failed."""
        callback = self.new_id()
        self._awaited_callbacks.add(callback)
        self.send(DISPLAY_ID, DISPLAY_SYNC, _uint(callback))
        deadline = time.monotonic() + REPLY_TIMEOUT
        while callback in self._awaited_callbacks:
            if time.monotonic() >= deadline:
                raise WaylandError(f"no reply from the compositor within {REPLY_TIMEOUT:.0f} s")
            self._read_events()

    def _read_events(self):
        try:
            data = self._socket.recv(65536)
        except socket.timeout as error:
            raise WaylandError("the compositor stopped answering") from error
        if not data:
            raise WaylandError("the compositor closed the connection")
        self._incoming += data
        while len(self._incoming) >= HEADER.size:
            object_id, word = HEADER.unpack_from(self._incoming)
            size, opcode = word >> 16, word & 0xFFFF
            if size < HEADER.size:
                raise WaylandError(f"a message of impossible size {size}")
            if len(self._incoming) < size:
                break
            payload = self._incoming[HEADER.size:size]
            self._incoming = self._incoming[size:]
            self._dispatch(object_id, opcode, payload)

    def _dispatch(self, object_id, opcode, payload):
        if object_id == DISPLAY_ID and opcode == DISPLAY_ERROR:
            culprit, code = struct.unpack_from("=II", payload)
            message, _ = _read_string(payload, 8)
            raise WaylandError(f"protocol error {code} on object {culprit}: {message}")
        if object_id == self._registry and opcode == REGISTRY_GLOBAL:
            (name,) = WORD.unpack_from(payload)
            interface, offset = _read_string(payload, 4)
            (version,) = WORD.unpack_from(payload, offset)
            self.globals[interface] = (name, version)
        elif object_id in self._awaited_callbacks and opcode == CALLBACK_DONE:
            self._awaited_callbacks.discard(object_id)
        # Everything else (the seat's capabilities, delete_id) is of no
        # interest here.


class VirtualPointer:
    """A pointer device on the compositor's seat, moved to absolute points
    of its output layout, whose left button can be pressed and released.

    Each change ends with a frame and waits for the compositor to have
    handled it, so what a test looks at next already saw the input."""

    def __init__(self, socket_path, layout_size):
        self.layout_width, self.layout_height = layout_size
        self._connection = Connection(socket_path)
        try:
            seat = self._connection.bind("wl_seat", 1)
            manager = self._connection.bind("zwlr_virtual_pointer_manager_v1", 1)
            self._pointer = self._connection.new_id()
            self._connection.send(manager, MANAGER_CREATE_VIRTUAL_POINTER, _uint(seat) + _uint(self._pointer))
            self._connection.roundtrip()
        except BaseException:
            self._connection.close()
            raise
        self.position = None

    def close(self):
        """Removes the device from the seat; a button still held is let go."""
        try:
            self._connection.send(self._pointer, POINTER_DESTROY)
            self._connection.roundtrip()
        except (OSError, WaylandError):
            pass  # the compositor is gone already
        finally:
            self._connection.close()

    def move_to(self, x, y):
        """Moves the pointer to a point of the output layout."""
        if not (0 <= x < self.layout_width and 0 <= y < self.layout_height):
            raise ValueError(f"({x}, {y}) lies outside the {self.layout_width} x {self.layout_height} layout")
        self._connection.send(self._pointer, POINTER_MOTION_ABSOLUTE,
                              _uint(_now()) + _uint(round(x)) + _uint(round(y))
                              + _uint(self.layout_width) + _uint(self.layout_height))
        self._frame()
        self.position = (round(x), round(y))

    def press(self, button=BTN_LEFT):
        self._button(button, PRESSED)

    def release(self, button=BTN_LEFT):
        self._button(button, RELEASED)

    def _button(self, button, state):
        self._connection.send(self._pointer, POINTER_BUTTON, _uint(_now()) + _uint(button) + _uint(state))
        self._frame()

    def _frame(self):
        self._connection.send(self._pointer, POINTER_FRAME)
        self._connection.roundtrip()


def _now():
    """Event time in milliseconds, as the protocol takes it."""
    return int(time.monotonic() * 1000)
