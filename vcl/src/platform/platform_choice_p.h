#pragma once
// Which of Qt's window-system platforms and Wayland title bars the program
// starts with. On Qt before 6.4.3 a Wayland session that offers an X display
// runs the program on X11 through XWayland, away from the fault of Qt's
// Wayland client there (hide_after_last_frame_p.h); from Qt 6.8 on the
// program asks for Qt's plain title bar, whose frame margins hold only what
// it draws. A platform or title bar that the user names always wins.
// docs/wayland-soak.md, "Why the program picks its platform and title bar",
// tells why.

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

// Whether hiding a window has to wait for its last frame
// (hide_after_last_frame_p.h):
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
