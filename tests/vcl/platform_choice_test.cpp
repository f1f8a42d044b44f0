// The window-system platform the program asks Qt for at start-up: X11
// through XWayland where Qt's Wayland client can abort when a window is
// hidden, Wayland everywhere else, and always the user's own choice; and on
// Wayland Qt's plain title bar where Qt also has GNOME's, unless the user
// names one; and where hiding a window waits for its last frame.
#include "platform/platform_choice_p.h"

#include <QLibraryInfo>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The versions lie around the two limits under test: 6.4.2 is just below the one for hiding
// windows, 6.4.3 is exactly on it, and 6.8.2 is also past the one for GNOME's title bar, 6.8.0.
constexpr QtVersion kQt642{6, 4, 2};
constexpr QtVersion kQt643{6, 4, 3};
constexpr QtVersion kQt68{6, 8, 2};

TEST(ParseQtVersion, ReadsTheThreeParts)
{
    // Parts that are absent or not numbers count as 0, and text after a number is ignored. An
    // empty part does not end the reading: "6..3" gives 6, 0, 3.
    const struct {
        const char *text;
        QtVersion expected;
    } cases[] = {
        {"6.4.2", {6, 4, 2}},
        {"6.10.11", {6, 10, 11}},
        {"6.5", {6, 5, 0}},
        {"7", {7, 0, 0}},
        {"6.4.2-rc1", {6, 4, 2}},
        {"", {0, 0, 0}},
        {"six", {0, 0, 0}},
        {"6..3", {6, 0, 3}},
    };
    for (const auto &c : cases) {
        // Names the row in any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        const QtVersion v = ParseQtVersion(c.text);
        EXPECT_EQ(v.major, c.expected.major);
        EXPECT_EQ(v.minor, c.expected.minor);
        EXPECT_EQ(v.patch, c.expected.patch);
    }
}

TEST(WaylandClientHidesWindowsSafely, From643On)
{
    // The parts must be compared in order of weight: 6.5.0 passes although its patch 0 is below 3,
    // and 5.15.9 fails although its minor 15 is above 4.
    const struct {
        QtVersion version;
        bool safe;
    } cases[] = {
        {{6, 2, 4}, false}, {{6, 4, 0}, false}, {{6, 4, 2}, false}, {{6, 4, 3}, true},
        {{6, 5, 0}, true},  {{6, 8, 2}, true},  {{6, 10, 0}, true}, {{7, 0, 0}, true},
        {{5, 15, 9}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor << "." << c.version.patch);
        EXPECT_EQ(WaylandClientHidesWindowsSafely(c.version), c.safe);
    }
}

TEST(HidingWaitsForLastFrame, OnQtsWaylandPlatformBefore643)
{
    // Both conditions are needed: a Wayland platform, of which "wayland-egl" is one, and a Qt
    // before 6.4.3. An old Qt on xcb, offscreen or an unnamed platform does not wait.
    const struct {
        const char *platform;
        QtVersion qt;
        bool waits;
    } cases[] = {
        {"wayland", {6, 4, 2}, true},   {"wayland-egl", {6, 4, 2}, true}, {"wayland", {6, 2, 4}, true},
        {"wayland", {6, 4, 3}, false},  {"wayland", {6, 8, 2}, false},    {"xcb", {6, 4, 2}, false},
        {"offscreen", {6, 4, 2}, false}, {"", {6, 4, 2}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.qt.major << "." << c.qt.minor << "." << c.qt.patch);
        EXPECT_EQ(HidingWaitsForLastFrame(c.platform, c.qt), c.waits);
    }
}

TEST(ChooseQtPlatform, X11ThroughXWaylandOnlyWhereTheWaylandClientIsUnsafe)
{
    // The session's values are, in order, the platform the user asked for, the Wayland display,
    // the handed-over Wayland socket, the X display and the Qt version. Empty text stands for a
    // value that is not given.
    const struct {
        const char *what;
        WindowSystemSession session;
        // A list that Qt tries from left to right, so Wayland remains if X11 cannot be used. Empty
        // means that Qt's own choice is left alone.
        std::string expected;
    } cases[] = {
        {"Wayland with XWayland, Qt 6.4.2", {"", "wayland-0", "", ":0", kQt642}, "xcb;wayland"},
        {"a handed-over Wayland connection, Qt 6.4.2", {"", "", "5", ":0", kQt642}, "xcb;wayland"},
        {"Wayland with XWayland, Qt 6.4.3", {"", "wayland-0", "", ":0", kQt643}, ""},
        {"Wayland with XWayland, Qt 6.8", {"", "wayland-0", "", ":0", kQt68}, ""},
        {"Wayland without an X display, Qt 6.4.2", {"", "wayland-0", "", "", kQt642}, ""},
        {"X11 alone, Qt 6.4.2", {"", "", "", ":0", kQt642}, ""},
        {"no display at all, Qt 6.4.2", {"", "", "", "", kQt642}, ""},
        {"the user asks for Wayland, Qt 6.4.2", {"wayland", "wayland-0", "", ":0", kQt642}, ""},
        {"the user asks for offscreen, Qt 6.4.2", {"offscreen", "wayland-0", "", ":0", kQt642}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseQtPlatform(c.session), c.expected);
    }
}

TEST(QtHasGnomeTitleBar, From680On)
{
    // 6.7.3 and 6.8.0 are the rows at the limit; 5.15.9 shows again that the major number
    // outweighs the minor.
    const struct {
        QtVersion version;
        bool has;
    } cases[] = {
        {{6, 4, 2}, false}, {{6, 7, 3}, false}, {{6, 8, 0}, true}, {{6, 8, 2}, true},
        {{6, 10, 1}, true}, {{7, 0, 0}, true},  {{5, 15, 9}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor << "." << c.version.patch);
        EXPECT_EQ(QtHasGnomeTitleBar(c.version), c.has);
    }
}

TEST(ChooseWaylandTitleBar, ThePlainOneWhereverTheProgramMayRunOnWaylandUnderAQtWithGnomesOne)
{
    // A title bar is chosen when three things hold: Qt is 6.8.0 or later, the session offers
    // Wayland, and the requested platforms are empty or include a Wayland one. "xcb;wayland"
    // counts because Qt may fall back to its second entry.
    const struct {
        const char *what;
        WindowSystemSession session;
        // The title bar the user has named. Any name gives an empty result, even "bradient"
        // itself, since there is then nothing left to set.
        const char *decoration;
        std::string expected;
    } cases[] = {
        {"Wayland with XWayland, Qt 6.8", {"", "wayland-0", "", ":0", kQt68}, "", "bradient"},
        {"Wayland alone, Qt 6.8", {"", "wayland-0", "", "", kQt68}, "", "bradient"},
        {"a handed-over Wayland connection, Qt 6.8", {"", "", "5", "", kQt68}, "", "bradient"},
        {"the user asks for Wayland, Qt 6.8", {"wayland", "wayland-0", "", ":0", kQt68}, "", "bradient"},
        {"the user asks for Wayland with EGL, Qt 6.8", {"wayland-egl", "wayland-0", "", "", kQt68}, "", "bradient"},
        {"the user lists X11, then Wayland, Qt 6.8", {"xcb;wayland", "wayland-0", "", ":0", kQt68}, "", "bradient"},
        {"the user names a title bar, Qt 6.8", {"", "wayland-0", "", "", kQt68}, "adwaita", ""},
        {"the user names the plain one, Qt 6.8", {"", "wayland-0", "", "", kQt68}, "bradient", ""},
        {"the user asks for X11, Qt 6.8", {"xcb", "wayland-0", "", ":0", kQt68}, "", ""},
        {"the user asks for offscreen, Qt 6.8", {"offscreen", "wayland-0", "", "", kQt68}, "", ""},
        {"X11 alone, Qt 6.8", {"", "", "", ":0", kQt68}, "", ""},
        {"no display at all, Qt 6.8", {"", "", "", "", kQt68}, "", ""},
        {"Wayland alone, Qt 6.4.2", {"", "wayland-0", "", "", kQt642}, "", ""},
        {"Wayland with XWayland, Qt 6.4.3", {"", "wayland-0", "", ":0", kQt643}, "", ""},
        {"Wayland, Qt 6.7.3", {"", "wayland-0", "", "", {6, 7, 3}}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseWaylandTitleBar(c.session, c.decoration), c.expected);
    }
}

// Sets or clears an environment variable for the life of the object.
class ScopedVariable {
public:
    // Saves the old value before changing it, as a copy, because setenv may invalidate what getenv
    // returned. A null `value` unsets the variable.
    ScopedVariable(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    // Also undoes what the code under test wrote to the variable meanwhile, and runs even when a
    // check leaves the test early.
    ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly after another object had set it.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void Set(const char *value)
    {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *name_;
    // Without a value the variable was unset at the start and is unset again, not left as empty
    // text.
    std::optional<std::string> old_;
};

// Keeps unset apart from empty, so a comparison with nullopt shows that nothing was written at
// all.
std::optional<std::string> Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The running Qt decides; the test knows from Qt's own version number.
bool RunningQtNeedsX11()
{
    // Asks the Qt library loaded at run time, which may be newer than the headers the test was
    // built with.
    return QLibraryInfo::version() < QVersionNumber(6, 4, 3);
}

bool RunningQtHasGnomeTitleBar()
{
    return QLibraryInfo::version() >= QVersionNumber(6, 8, 0);
}

TEST(ChooseWindowSystem, SetsTheChoiceFromTheEnvironmentAndTheRunningQt)
{
    // These guards have to precede ChooseWindowSystem, which reads the environment. They replace
    // the session the tests themselves run in, so that a developer's desktop does not decide the
    // result.
    ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
    ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-7");
    ScopedVariable socket("WAYLAND_SOCKET", nullptr);
    ScopedVariable x("DISPLAY", ":7");
    ScopedVariable titleBar("QT_WAYLAND_DECORATION", nullptr);
    ChooseWindowSystem();
    // The two limits leave three outcomes: Qt 6.4.2 sets only the platform, 6.5 sets neither
    // variable, and 6.8 sets only the title bar.
    if (RunningQtNeedsX11())
        EXPECT_EQ(Variable("QT_QPA_PLATFORM"), "xcb;wayland");
    else
        EXPECT_EQ(Variable("QT_QPA_PLATFORM"), std::nullopt);
    if (RunningQtHasGnomeTitleBar())
        EXPECT_EQ(Variable("QT_WAYLAND_DECORATION"), "bradient");
    else
        EXPECT_EQ(Variable("QT_WAYLAND_DECORATION"), std::nullopt);
}

TEST(ChooseWindowSystem, LeavesTheUsersTitleBarAndAnX11SessionAlone)
{
    {
        ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
        ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-7");
        // The user's name wins whatever the rest of the session is, so the X display and the
        // socket need no fixed value here.
        ScopedVariable titleBar("QT_WAYLAND_DECORATION", "adwaita");
        ChooseWindowSystem();
        EXPECT_EQ(Variable("QT_WAYLAND_DECORATION"), "adwaita");
    }
    {
        ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
        // Both signs of Wayland have to be cleared, the display and the socket, since either one
        // makes it a Wayland session.
        ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
        ScopedVariable socket("WAYLAND_SOCKET", nullptr);
        ScopedVariable x("DISPLAY", ":7");
        ScopedVariable titleBar("QT_WAYLAND_DECORATION", nullptr);
        ChooseWindowSystem();
        EXPECT_EQ(Variable("QT_WAYLAND_DECORATION"), std::nullopt);
    }
}

TEST(ChooseWindowSystem, LeavesTheUsersPlatformAndASessionWithoutXAlone)
{
    {
        ScopedVariable platform("QT_QPA_PLATFORM", "wayland");
        ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-7");
        ScopedVariable x("DISPLAY", ":7");
        // Not checked in this block, but guarded: under Qt 6.8 a user who asks for Wayland still
        // gets the plain title bar set, and that must not reach later tests.
        ScopedVariable titleBar("QT_WAYLAND_DECORATION", nullptr);
        ChooseWindowSystem();
        EXPECT_EQ(Variable("QT_QPA_PLATFORM"), "wayland");
    }
    {
        ScopedVariable platform("QT_QPA_PLATFORM", nullptr);
        ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-7");
        ScopedVariable socket("WAYLAND_SOCKET", nullptr);
        // Without an X display there is no XWayland to go through, so the platform stays unset
        // even under a Qt before 6.4.3.
        ScopedVariable x("DISPLAY", nullptr);
        ScopedVariable titleBar("QT_WAYLAND_DECORATION", nullptr);
        ChooseWindowSystem();
        EXPECT_EQ(Variable("QT_QPA_PLATFORM"), std::nullopt);
    }
}

} // namespace
