#pragma once
// Which of Qt's window-system platforms the program starts on.
//
// In a Wayland session Qt picks its Wayland platform by itself. Up to Qt
// 6.4.2 that platform's client can free a window's pending frame callback
// twice when the window is hidden while the callback is being delivered on
// Qt's frame-event thread; libwayland then aborts the program
// (wl_proxy_unref: Assertion `proxy->refcount > 0' failed). Every prompt
// and box closed is such a hide. On those versions the program asks for
// X11 through XWayland when the session offers an X display, so that Qt's
// Wayland client is not used at all; where there is none it stays on
// Wayland, and the toolkit hides each window only once the compositor has
// answered its last frame (window_hiding_p.h). Later versions run natively.
// A platform that the user names in QT_QPA_PLATFORM always wins.
//
// On Wayland Qt draws the title bar itself where the compositor asks it to
// (GNOME's mutter, weston), with one of its title-bar plugins. From Qt 6.8 on
// it takes GNOME's look (adwaita) where the desktop is named GNOME, and that
// plugin counts the invisible shadow around it into QWindow::frameMargins():
// a form sized so that its whole window has the designed outer size comes
// out 20 pixels smaller each way, and the title bar shows no close box
// unless a desktop portal tells it the button layout. Qt offers no way to
// learn the shadow's part of those margins outside its private headers, so
// the program asks for Qt's plain title bar (bradient), whose margins are
// all drawn frame, wherever it may run natively on Wayland. A title bar that
// the user names in QT_WAYLAND_DECORATION always wins.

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

// Whether hiding a window has to wait for its last frame (window_hiding_p.h):
// Qt's Wayland platform (`platformName` as QGuiApplication tells it) before
// Qt 6.4.3.
bool HidingWaitsForLastFrame(const std::string &platformName, QtVersion qt);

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

// Whether Qt of this version has GNOME's title bar (adwaita): 6.8 and later.
bool QtHasGnomeTitleBar(QtVersion version);

// The title-bar plugin to hand Qt's Wayland platform (QT_WAYLAND_DECORATION),
// or an empty text to leave the choice to Qt and the user. `decoration` is
// the user's QT_WAYLAND_DECORATION.
std::string ChooseWaylandTitleBar(const WindowSystemSession &session, const std::string &decoration);

// Reads the session from the environment and the running Qt, and sets
// QT_QPA_PLATFORM when ChooseQtPlatform names a platform and
// QT_WAYLAND_DECORATION when ChooseWaylandTitleBar names a title bar. Goes
// before the QApplication is made.
void ChooseWindowSystem();
