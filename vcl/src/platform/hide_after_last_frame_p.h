#pragma once
// Hiding a top-level window where Qt's Wayland client can abort at it: up to
// Qt 6.4.2 that client can free a window's pending frame callback twice when
// the window is hidden as the callback comes in (platform_choice_p.h tells
// where the program runs on it). There a window is hidden only once the
// compositor has answered the last frame it drew; docs/wayland-soak.md, "Why
// a window waits for its last frame", tells how that is known.
//
// The wait runs in the event loop, never in one of its own: the window stops
// painting and taking input (what reaches it meanwhile is dropped, as by a
// window that is gone), and the loop hides it once the answer has come, or
// half a second later whatever comes, as a compositor may hold back the
// answers of a window that is not on the screen. Elsewhere windows are
// hidden at once. QT_LOGGING_RULES="roomplan.hiding.debug=true" logs each
// wait and how it ended.

#include <QWidget>

#include <functional>

// Whether hiding waits on the platform that Qt runs on.
bool HidingWaitsHere();

// Hides the top-level `window` once its last frame was answered, or at once
// where hiding does not wait or the window is hidden already. `hide` hides
// it (by default window->hide()); it does not run when the window is
// deleted first. A window that waits already keeps the hide it waits for.
void HideAfterLastFrame(QWidget *window, std::function<void()> hide = {});
// Whether `window` waits to be hidden.
bool HidePending(const QWidget *window) noexcept;
// `window` is to stay after all: its wait ends without the hide, and it
// paints and takes input again.
void CancelHide(QWidget *window);
// Deletes the top-level `window`: once it is hidden where a shown window has
// to wait for that, else at once.
void DeleteAfterHiding(QWidget *window);
// Runs `then` once no window waits to be hidden: at once when none does,
// else from the event loop, right after the last hide.
void AfterPendingHides(std::function<void()> then);
// Hides every window that still waits, at once, and deletes those that
// were to go: for when no event loop will run again.
void HidePendingWindowsNow() noexcept;

// Makes the popup `menu` close only once its last frame was answered.
void CloseAfterLastFrame(QWidget *menu);

// A dialog (QDialog, QMessageBox) that closes only once its last frame was
// answered: done() hides it then, so that exec() returns the result after
// the hide. What closes it while it waits (a second click, the window
// manager's close) finds it closing already and is let go.
template <class Dialog>
class LastFrameDialog : public Dialog {
public:
    using Dialog::Dialog;

    void done(int result) override
    {
        if (HidePending(this))
            return;
        HideAfterLastFrame(this, [this, result] { Dialog::done(result); });
    }
};

// For the toolkit's tests: while it lives, hiding waits on every platform.
class HidingWaitsEverywhere {
public:
    HidingWaitsEverywhere();
    ~HidingWaitsEverywhere();
    HidingWaitsEverywhere(const HidingWaitsEverywhere &) = delete;
    HidingWaitsEverywhere &operator=(const HidingWaitsEverywhere &) = delete;
};
