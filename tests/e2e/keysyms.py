"""Key symbols (X11's keysyms, which every Wayland compositor's keymap also
uses) by name and by character, from libxkbcommon, which Qt's Wayland
platform loads anyway."""

import ctypes
import ctypes.util
from functools import lru_cache

XKB_KEY_NO_SYMBOL = 0
XKB_KEYSYM_NO_FLAGS = 0
# xdotool's short names for the modifiers, as the tests write them.
MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}


@lru_cache(maxsize=None)
def _library():
    path = ctypes.util.find_library("xkbcommon") or "libxkbcommon.so.0"
    library = ctypes.CDLL(path)
    library.xkb_keysym_from_name.restype = ctypes.c_uint32
    library.xkb_keysym_from_name.argtypes = (ctypes.c_char_p, ctypes.c_int)
    library.xkb_utf32_to_keysym.restype = ctypes.c_uint32
    library.xkb_utf32_to_keysym.argtypes = (ctypes.c_uint32,)
    return library


def from_name(name):
    """The keysym of a key name (Return, Tab, space, F4, alt)."""
    keysym = _library().xkb_keysym_from_name(MODIFIERS.get(name, name).encode(), XKB_KEYSYM_NO_FLAGS)
    if keysym == XKB_KEY_NO_SYMBOL:
        raise ValueError(f"no key is named {name!r}")
    return keysym


def from_character(character):
    """The keysym that types one character."""
    keysym = _library().xkb_utf32_to_keysym(ord(character))
    if keysym == XKB_KEY_NO_SYMBOL:
        raise ValueError(f"no key types {character!r}")
    return keysym
