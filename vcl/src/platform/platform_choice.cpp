#include "platform/platform_choice_p.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

// Qt 6.4.3 and 6.5.0 were the first to take the frame callback under the
// window's frame lock both when it arrives and when the window is hidden.
constexpr QtVersion kFirstSafeQt{6, 4, 3};
// Qt 6.8.0 was the first to bring GNOME's title bar along with its plain one.
constexpr QtVersion kFirstQtWithGnomeTitleBar{6, 8, 0};

bool AtLeast(QtVersion version, QtVersion floor)
{
    if (version.major != floor.major)
        return version.major > floor.major;
    if (version.minor != floor.minor)
        return version.minor > floor.minor;
    return version.patch >= floor.patch;
}

// Whether a platform list in QT_QPA_PLATFORM's syntax names one of Qt's
// Wayland platforms (wayland, wayland-egl and the like).
bool NamesWayland(const std::string &platforms)
{
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = platforms.find(';', at);
        const std::string name = platforms.substr(at, end == std::string::npos ? end : end - at);
        if (name.rfind("wayland", 0) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        at = end + 1;
    }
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

bool HidingWaitsForLastFrame(const std::string &platformName, QtVersion qt)
{
    return NamesWayland(platformName) && !WaylandClientHidesWindowsSafely(qt);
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

bool QtHasGnomeTitleBar(QtVersion version)
{
    return AtLeast(version, kFirstQtWithGnomeTitleBar);
}

std::string ChooseWaylandTitleBar(const WindowSystemSession &session, const std::string &decoration)
{
    // Qt reads an empty QT_WAYLAND_DECORATION as unset, and so does the choice.
    if (!decoration.empty() || !QtHasGnomeTitleBar(session.qt))
        return {};
    const bool wayland = !session.waylandDisplay.empty() || !session.waylandSocket.empty();
    if (!wayland)
        return {};
    std::string platforms = ChooseQtPlatform(session);
    if (platforms.empty())
        platforms = session.requestedPlatform;
    if (!platforms.empty() && !NamesWayland(platforms))
        return {};
    // Only Qt's plain title bar is sure to count nothing but what it draws
    // into the frame margins, and to have its close box whatever the
    // desktop runs beside the compositor. Where Qt would not take GNOME's
    // title bar (a desktop not named GNOME) it takes this one anyway, and
    // where the compositor draws the frame no plugin is used at all, so the
    // choice does not look at the desktop's name.
    return "bradient";
}

void ChooseWindowSystem()
{
    const WindowSystemSession session{Environment("QT_QPA_PLATFORM"), Environment("WAYLAND_DISPLAY"),
                                      Environment("WAYLAND_SOCKET"), Environment("DISPLAY"),
                                      ParseQtVersion(qVersion())};
    const std::string titleBar = ChooseWaylandTitleBar(session, Environment("QT_WAYLAND_DECORATION"));
    const std::string platform = ChooseQtPlatform(session);
    if (!platform.empty())
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    if (!titleBar.empty())
        ::setenv("QT_WAYLAND_DECORATION", titleBar.c_str(), 1);
}
