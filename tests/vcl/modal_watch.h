#pragma once
// Acting on a modal window from inside its own event loop: the call under
// test opens the window and only returns once it is closed, so the test's
// part runs from a timer that the window's loop fires.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalWatch {
public:
    // `action` runs once, with the modal widget, as soon as one is shown.
    // It should close the window; if it does not, the watch closes it so
    // that a failed check cannot leave the test hanging.
    explicit ModalWatch(std::function<void(QWidget *)> action);

    bool Fired() const noexcept { return fired_; }

private:
    void Poll();

    std::function<void(QWidget *)> action_;
    QTimer timer_;
    bool fired_ = false;
};
