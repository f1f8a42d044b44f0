#pragma once
// Hiding a top-level window where Qt's Wayland client can abort at it.
//
// Up to Qt 6.4.2 the Wayland client frees a window's pending frame callback
// on the main thread when the window is hidden, and on its frame-event thread
// when the callback arrives, with no lock between the two
// (window_system_p.h). The program stays on that client where the session
// has no X display, so there the toolkit hides a window only once the
// compositor has answered the last frame that the window drew: the window
// stops painting and asks Qt for updates, which Qt delivers only after the
// callback's listener has let go of the callback, or at once when no
// callback is pending (window_hiding.cpp tells why it takes three). Qt also
// takes a window whose callback is late for not shown; the callback that
// comes in the end shows it again. Nothing paints the window between that
// answer and the hide, so no new callback is pending when it goes.
//
// Until the answer comes the window neither paints nor takes input (what
// the user types meanwhile goes where it would have gone after the hide),
// and the wait ends after half a second whatever comes: a compositor may hold
// back the callbacks of a window that is not on the screen.

#include "platform/platform_choice_p.h"

#include <QPointer>
#include <QWidget>

// For as long as it lives, `window` has had its last frame answered (where
// the running platform needs that, or always with `wait`) and paints
// nothing; the object's end turns the window's painting back on. Hide the
// window within its life.
class LastFrameBeforeHiding {
public:
    explicit LastFrameBeforeHiding(QWidget *window);
    LastFrameBeforeHiding(QWidget *window, bool wait);
    ~LastFrameBeforeHiding();
    LastFrameBeforeHiding(const LastFrameBeforeHiding &) = delete;
    LastFrameBeforeHiding &operator=(const LastFrameBeforeHiding &) = delete;

    // Whether the window waited and its last frame was answered in time.
    bool answered() const { return answered_; }

private:
    QPointer<QWidget> window_;
    bool paintingStopped_ = false;
    bool answered_ = false;
};

// A dialog (QDialog, QMessageBox) that waits for its last frame before it
// closes. What closes it while it waits (a second click, the window
// manager's close) finds it closing already and is let go.
template <class Dialog>
class LastFrameDialog : public Dialog {
public:
    using Dialog::Dialog;

    void done(int result) override
    {
        if (closing_)
            return;
        closing_ = true;
        QPointer<Dialog> self(this);
        {
            const LastFrameBeforeHiding lastFrame(this);
            if (self)
                Dialog::done(result);
        }
        if (self)
            closing_ = false;
    }

private:
    bool closing_ = false;
};
