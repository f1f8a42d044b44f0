#pragma once
// Watches an X display for a program's top-level window: when it is mapped,
// and when its contents have been painted. The watch must exist before the
// program starts, so that the map is not missed.

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class PaintedWindowWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit PaintedWindowWatch(Display *display);

    // The top-level window titled `title` that process `pid` maps, or None
    // when none is mapped by `deadline`.
    Window WaitForMapped(const std::string &title, pid_t pid, Clock::time_point deadline);

    // Waits until every area of `window` shows a painted button face: light
    // pixels with dark text on them, on a background that is neither the
    // white of the bare display nor black. False when `deadline` passes
    // first or the window goes away.
    bool WaitForPainted(Window window, const std::vector<PixelArea> &areas, Clock::time_point deadline);

private:
    bool ShowsTitle(Window window, const std::string &title, pid_t pid);
    bool AreaPainted(Window window, const PixelArea &area);

    Display *display_;
    Atom netWmName_;
    Atom netWmPid_;
    Atom utf8String_;
};
