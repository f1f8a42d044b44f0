#pragma once
// The application object's side in Qt.

#include <QObject>

class QWidget;

// Queued calls and connections made for the application take this object,
// which the application owns, as their context: Qt drops them with it, so
// that none reaches a later application, nor the program once there is none.
class ApplicationContext : public QObject {
public:
    // Set while a failed paint waits for its report or its box is open.
    bool paintFailureWaiting = false;
};

// The context of the living application object; null when there is none.
ApplicationContext *CurrentApplicationContext() noexcept;

// The window that a prompt or the error box belongs to, and that the window
// system keeps it over: the active window, or the main form's while no
// window is active. A Wayland compositor hands the activation back to the
// main window only some time after a dialog has closed, so a dialog that
// follows another one finds no active window.
QWidget *DialogParent() noexcept;
