#pragma once
// Which window a prompt or the error box belongs to.

class QWidget;

// The window that a dialog belongs to, and that the window system keeps it
// over: the active window, or the main form's while no window is active. A
// Wayland compositor hands the activation back to the main window only some
// time after a dialog has closed, so a dialog that follows another one finds
// no active window.
QWidget *DialogParent() noexcept;
