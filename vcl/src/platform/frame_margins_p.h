#pragma once
// The frame that the window manager puts around a top-level window.

#include <QMargins>

class QWidget;

// How far the frame reaches beyond the window's inside on each side, as the
// platform tells it now: none until the window manager, or Qt's own title
// bar on Wayland, has framed the window.
QMargins FrameMargins(const QWidget *window);
