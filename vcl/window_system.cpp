#include "vcl/window_system_p.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

// Qt 6.4.3 and 6.5.0 were the first to take the frame callback under the
// window's frame lock both when it arrives and when the window is hidden.
constexpr QtVersion kFirstSafeQt{6, 4, 3};

bool AtLeast(QtVersion version, QtVersion floor)
{
    if (version.major != floor.major)
        return version.major > floor.major;
    if (version.minor != floor.minor)
        return version.minor > floor.minor;
    return version.patch >= floor.patch;
}

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

QtVersion ParseQtVersion(const std::string &text)
{
    int parts[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int &part : parts) {
        int value = 0;
        bool digits = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 100000) {
            value = value * 10 + (text[at] - '0');
            digits = true;
            ++at;
        }
        part = digits ? value : 0;
        if (at >= text.size() || text[at] != '.')
            break;
        ++at;
    }
    return {parts[0], parts[1], parts[2]};
}

bool WaylandClientHidesWindowsSafely(QtVersion version)
{
    return AtLeast(version, kFirstSafeQt);
}

std::string ChooseQtPlatform(const WindowSystemSession &session)
{
    // Qt reads an empty QT_QPA_PLATFORM as unset, and so does the choice.
    if (!session.requestedPlatform.empty())
        return {};
    const bool wayland = !session.waylandDisplay.empty() || !session.waylandSocket.empty();
    if (!wayland || session.xDisplay.empty() || WaylandClientHidesWindowsSafely(session.qt))
        return {};
    // Wayland stays behind X11 in the list: an X display that does not
    // answer (a stale DISPLAY) leaves the program on Wayland, not without
    // a window.
    return "xcb;wayland";
}

void ChooseWindowSystem()
{
    const WindowSystemSession session{Environment("QT_QPA_PLATFORM"), Environment("WAYLAND_DISPLAY"),
                                      Environment("WAYLAND_SOCKET"), Environment("DISPLAY"),
                                      ParseQtVersion(qVersion())};
    const std::string platform = ChooseQtPlatform(session);
    if (!platform.empty())
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
