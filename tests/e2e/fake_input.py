"""Pointer and keys for kwin: a tiny Wayland client of KDE's fake-input
protocol (org_kde_kwin_fake_input), written against the wire format with
wayland_pointer's connection. kwin offers the protocol to any client when
started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.

The protocol takes keys as evdev key codes, so a key symbol is first looked
up in the keymap that kwin gives its clients by default (evdev rules, pc105,
us layout), with libxkbcommon: the key that carries it, and whether Shift
must be held for it."""

import ctypes
import time

import keysyms
from wayland_pointer import BTN_LEFT, PRESSED, RELEASED, Connection, _string, _uint

AUTHENTICATE, BUTTON, POINTER_MOTION_ABSOLUTE, KEYBOARD_KEY = 0, 2, 9, 10
FAKE_INPUT_VERSION = 4  # keyboard_key came with version 4
EVDEV_OFFSET = 8  # xkb key codes are evdev's plus 8
KEY_LEFTSHIFT = 42


def _fixed(value):
    """A wl_fixed: 24.8 bits, signed."""
    return _uint(int(round(value * 256)))


class _RuleNames(ctypes.Structure):
    _fields_ = [(name, ctypes.c_char_p) for name in ("rules", "model", "layout", "variant", "options")]


class Keymap:
    """Which key, and which shift level of it, types a key symbol in the
    us layout."""

    def __init__(self):
        xkb = keysyms._library()
        xkb.xkb_context_new.restype = ctypes.c_void_p
        xkb.xkb_context_new.argtypes = (ctypes.c_int,)
        xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
        xkb.xkb_keymap_new_from_names.argtypes = (ctypes.c_void_p, ctypes.POINTER(_RuleNames), ctypes.c_int)
        xkb.xkb_keymap_min_keycode.restype = xkb.xkb_keymap_max_keycode.restype = ctypes.c_uint32
        xkb.xkb_keymap_min_keycode.argtypes = xkb.xkb_keymap_max_keycode.argtypes = (ctypes.c_void_p,)
        xkb.xkb_keymap_key_get_syms_by_level.restype = ctypes.c_int
        xkb.xkb_keymap_key_get_syms_by_level.argtypes = (ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                                                         ctypes.c_uint32, ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32)))
        xkb.xkb_keymap_unref.argtypes = xkb.xkb_context_unref.argtypes = (ctypes.c_void_p,)
        context = xkb.xkb_context_new(0)
        names = _RuleNames(b"evdev", b"pc105", b"us", b"", b"")
        keymap = xkb.xkb_keymap_new_from_names(context, ctypes.byref(names), 0)
        if not keymap:
            raise RuntimeError("libxkbcommon made no us keymap (is xkb-data installed?)")
        self._keys = {}
        try:
            for code in range(xkb.xkb_keymap_min_keycode(keymap), xkb.xkb_keymap_max_keycode(keymap) + 1):
                for level in (0, 1):
                    syms = ctypes.POINTER(ctypes.c_uint32)()
                    for i in range(xkb.xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, ctypes.byref(syms))):
                        self._keys.setdefault(syms[i], (code - EVDEV_OFFSET, level == 1))
        finally:
            xkb.xkb_keymap_unref(keymap)
            xkb.xkb_context_unref(context)

    def key_for(self, keysym):
        """(evdev key code, whether Shift is needed)."""
        if keysym not in self._keys:
            raise ValueError(f"no key of the us layout carries the keysym 0x{keysym:x}")
        return self._keys[keysym]


class FakeInput:
    """The pointer and the keyboard of kwin's seat, driven by a test.
    Each event waits until kwin has handled it."""

    def __init__(self, socket_path, output_size):
        self.output_size = output_size
        self._keymap = Keymap()
        self._connection = Connection(socket_path)
        try:
            self._input = self._connection.bind("org_kde_kwin_fake_input", FAKE_INPUT_VERSION)
            self._connection.send(self._input, AUTHENTICATE, _string("roomplan tests") + _string("end-to-end tests"))
            self._connection.roundtrip()
        except BaseException:
            self._connection.close()
            raise

    def close(self):
        self._connection.close()

    def move_to(self, x, y):
        if not (0 <= x < self.output_size[0] and 0 <= y < self.output_size[1]):
            raise ValueError(f"({x}, {y}) lies outside the {self.output_size} output")
        self._send(POINTER_MOTION_ABSOLUTE, _fixed(round(x)) + _fixed(round(y)))

    def button(self, pressed, button=BTN_LEFT):
        self._send(BUTTON, _uint(button) + _uint(PRESSED if pressed else RELEASED))

    def key_event(self, keysym, pressed):
        """Presses or releases the key of a key symbol; one that needs Shift
        comes with Shift held around it."""
        code, shifted = self._keymap.key_for(keysym)
        if shifted and pressed:
            self._key(KEY_LEFTSHIFT, True)
        self._key(code, pressed)
        if shifted and not pressed:
            self._key(KEY_LEFTSHIFT, False)

    def _key(self, code, pressed):
        self._send(KEYBOARD_KEY, _uint(code) + _uint(PRESSED if pressed else RELEASED))

    def _send(self, opcode, payload):
        self._connection.send(self._input, opcode, payload)
        self._connection.roundtrip()
        # kwin has taken the event in; a moment lets the program take it too,
        # as a person's hand would.
        time.sleep(0.02)
