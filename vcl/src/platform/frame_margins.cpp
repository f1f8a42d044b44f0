#include "platform/frame_margins_p.h"

#include <QWidget>
#include <QWindow>

QMargins FrameMargins(const QWidget *window)
{
    // Asked of the native window each time. The widget's own frame geometry
    // holds the margins as they were at its last move or resize, and Qt's
    // Wayland platform (6.11; not 6.8) draws its title bar around a window
    // only after the move that showing it makes, with no event to follow:
    // the widget would tell no frame for as long as the window stays put.
    const QWindow *native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}
