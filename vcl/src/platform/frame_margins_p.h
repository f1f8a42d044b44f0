#pragma once
// The frame that the window manager puts around a top-level window.

#include <QMargins>

class QWidget;

// How far the frame reaches beyond the window's inside on each side: none
// until the window manager has framed the window.
QMargins FrameMargins(const QWidget *window);
