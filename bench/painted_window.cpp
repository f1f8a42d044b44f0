/*
 * Finds a program's window on an X display and polls its pixels until it looks drawn. The
 * constructor subscribes to the root window's events, WaitForMapped picks the matching window from
 * them, and WaitForPainted then grabs images of the given areas until all pass in one round.
 * Failed requests reach the waits through the file-wide xError flag, set by an error handler that
 * serves the whole process.
 */
#include "painted_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <thread>

namespace {

// A window that went away between two requests is not an error here: the
// wait simply fails.
bool xError = false;

// Xlib's default handler would end the process; this one only leaves a mark for WaitForPainted.
int RecordError(Display *, XErrorEvent *)
{
    xError = true;
    return 0;
}

// Scales one colour channel to 0..255. With mask 0xF800 the shift is 11 and the mask becomes 31,
// so a field of 31 gives 31 * 255 / 31 = 255.
int Channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask would keep the loop below from ever ending.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return int(((pixel >> shift) & mask) * 255 / mask);
}

} // namespace

PaintedWindowWatch::PaintedWindowWatch(Display *display)
    : display_(display),
      netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
      netWmPid_(XInternAtom(display, "_NET_WM_PID", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False))
{
    XSetErrorHandler(RecordError);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The server has handled the selection once this returns, so a program started afterwards
    // cannot map its window unnoticed.
    XSync(display_, False);
}

bool PaintedWindowWatch::ShowsTitle(Window window, const std::string &title, pid_t pid)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    bool ownedByPid = false;
    if (XGetWindowProperty(display_, window, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success
        && data) {
        // Xlib hands out format 32 items as longs, even where a long has 64 bits.
        ownedByPid = format == 32 && count == 1 && pid_t(*reinterpret_cast<unsigned long *>(data)) == pid;
        XFree(data);
    }
    if (!ownedByPid)
        return false;
    data = nullptr;
    bool titled = false;
    if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8String_, &type, &format, &count,
                           &after, &data) == Success
        && data) {
        titled = std::string(reinterpret_cast<char *>(data), count) == title;
        XFree(data);
    }
    return titled;
}

Window PaintedWindowWatch::WaitForMapped(const std::string &title, pid_t pid, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(display_);
    while (Clock::now() < deadline) {
        // Drain Xlib's own queue before polling: events already read from the socket would not
        // wake poll.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MapNotify && ShowsTitle(event.xmap.window, title, pid))
                return event.xmap.window;
        }
        pollfd wait{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // At least 1 ms, since a negative timeout would make poll wait without limit.
        poll(&wait, 1, int(std::max<long long>(1, left.count())));
    }
    return None;
}

bool PaintedWindowWatch::AreaPainted(Window window, const PixelArea &area)
{
    XImage *image = XGetImage(display_, window, area.x, area.y, unsigned(area.width), unsigned(area.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    int dark = 0;
    int light = 0;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int r = Channel(pixel, image->red_mask);
            const int g = Channel(pixel, image->green_mask);
            const int b = Channel(pixel, image->blue_mask);
            const int sum = r + g + b;
            // Pure white sums to 765 and counts as neither; a grey of 240 sums to 720 and is
            // light.
            if (sum < 3 * 96)
                ++dark;
            else if (sum > 3 * 200 && sum < 3 * 255)
                ++light;
        }
    XDestroyImage(image);
    // Text of a few letters, on a face that is neither bare white nor black.
    return dark >= 10 && light >= area.width * area.height / 2;
}

bool PaintedWindowWatch::WaitForPainted(Window window, const std::vector<PixelArea> &areas,
                                        Clock::time_point deadline)
{
    // Errors left from property reads in WaitForMapped must not fail this wait.
    xError = false;
    while (Clock::now() < deadline) {
        bool all = true;
        for (const PixelArea &area : areas)
            if (!AreaPainted(window, area)) {
                all = false;
                break;
            }
        XSync(display_, False);
        // Tested before `all`, so an X error fails the wait even if every area passed.
        if (xError)
            return false;
        if (all)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}
