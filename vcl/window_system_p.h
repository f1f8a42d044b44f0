#pragma once
// Which of Qt's window-system platforms the program starts on.
//
// In a Wayland session Qt picks its Wayland platform by itself. Up to Qt
// 6.4.2 that platform's client can free a window's pending frame callback
// twice when the window is hidden while the callback is being delivered on
// Qt's frame-event thread; libwayland then aborts the program
// (wl_proxy_unref: Assertion `proxy->refcount > 0' failed). Every prompt
// and box closed is such a hide, so the toolkit cannot steer clear of it.
// On those versions the program asks for X11 through XWayland when the
// session offers an X display, and stays on Wayland when there is none;
// later versions run natively. A platform that the user names in
// QT_QPA_PLATFORM always wins.

#include <string>

struct QtVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// "6.4.2" as qVersion() gives it; a part that is missing or not a number
// reads as 0.
QtVersion ParseQtVersion(const std::string &text);

// Whether Qt's Wayland client of this version hides windows safely.
bool WaylandClientHidesWindowsSafely(QtVersion version);

// What the start-up sees of the session.
struct WindowSystemSession {
    std::string requestedPlatform; // QT_QPA_PLATFORM
    std::string waylandDisplay;    // WAYLAND_DISPLAY
    std::string waylandSocket;     // WAYLAND_SOCKET: a connection handed over
    std::string xDisplay;          // DISPLAY
    QtVersion qt;
};

// The platform list to hand Qt (QT_QPA_PLATFORM's syntax: tried in order),
// or an empty text to leave the choice to Qt and the user.
std::string ChooseQtPlatform(const WindowSystemSession &session);

// Reads the session from the environment and the running Qt, and sets
// QT_QPA_PLATFORM when ChooseQtPlatform names a platform. Goes before the
// QApplication is made.
void ChooseWindowSystem();
