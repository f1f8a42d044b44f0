#include "platform/hide_after_last_frame_p.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>

namespace {

// How each wait went, for QT_LOGGING_RULES="roomplan.hiding.debug=true".
Q_LOGGING_CATEGORY(lcHiding, "roomplan.hiding", QtWarningMsg)

constexpr int kLongestWaitMs = 500;
// What the frame-event thread still does after posting the call that shows
// a late window again takes microseconds.
constexpr int kAfterShownAgainMs = 20;

// Ends `loop` when the window's last frame has been answered and Qt's
// frame-event thread is done with the window: at the third update that the
// window asks for, or where Qt took the window for not shown because the
// callback was late, a moment after it is shown again.
//
// Qt delivers an update from a call that the frame-event thread posts as it
// takes in an answer, and that call may be on its way from an answer to an
// earlier frame when the window draws its last one: the first update can
// come while the last frame's callback is still pending. Qt posts no second
// such call before that one has run, so the second update comes only once no
// callback is pending. But the thread posts that call while it holds the
// window's frame lock, and lets go of the lock only after, so a window hidden
// and deleted at once could be deleted with the lock held. Asking for the
// third update takes that lock, and so waits for the thread to let go. Qt
// shows a late window again from the same posted call, and offers no update
// then; that ending waits a moment instead.
class LastFrameWatch : public QObject {
public:
    LastFrameWatch(QWindow *window, QEventLoop *loop) : window_(window), loop_(loop), late_(!window->isExposed())
    {
        window->installEventFilter(this);
    }
    ~LastFrameWatch() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }

    bool answered() const { return answered_; }
    // How the wait ended, for the log.
    const char *ending() const
    {
        if (!answered_)
            return "not answered";
        return updates_ >= kUpdates ? "answered at the third update" : "answered as shown again";
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            if (++updates_ < kUpdates)
                window_->requestUpdate();
            else
                finish();
            // The window goes now: there is nothing left to paint for.
            return true;
        }
        if (event->type() == QEvent::Expose && window_) {
            if (!window_->isExposed())
                late_ = true;
            else if (late_ && !shownAgain_) {
                shownAgain_ = true;
                QTimer::singleShot(kAfterShownAgainMs, this, [this] { finish(); });
            }
        }
        return false;
    }

private:
    static constexpr int kUpdates = 3;

    void finish()
    {
        answered_ = true;
        loop_->quit();
    }

    QPointer<QWindow> window_;
    QEventLoop *loop_;
    bool late_;
    bool shownAgain_ = false;
    int updates_ = 0;
    bool answered_ = false;
};

bool RunningPlatformWaits()
{
    return HidingWaitsForLastFrame(QGuiApplication::platformName().toStdString(), ParseQtVersion(qVersion()));
}

} // namespace

LastFrameBeforeHiding::LastFrameBeforeHiding(QWidget *window) : LastFrameBeforeHiding(window, RunningPlatformWaits())
{
}

LastFrameBeforeHiding::LastFrameBeforeHiding(QWidget *window, bool wait) : window_(window)
{
    if (!wait || !window || !window->isVisible() || !window->windowHandle())
        return;
    QWindow *handle = window->windowHandle();
    window->setUpdatesEnabled(false);
    paintingStopped_ = true;
    QEventLoop loop;
    LastFrameWatch watch(handle, &loop);
    QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
    QElapsedTimer waited;
    waited.start();
    handle->requestUpdate();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    answered_ = watch.answered();
    qCDebug(lcHiding).noquote() << window->metaObject()->className() << window->windowTitle() << watch.ending()
                                << "after" << waited.elapsed() << "ms";
}

LastFrameBeforeHiding::~LastFrameBeforeHiding()
{
    if (paintingStopped_ && window_)
        window_->setUpdatesEnabled(true);
}
