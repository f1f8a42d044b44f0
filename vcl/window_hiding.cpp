#include "vcl/window_hiding_p.h"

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

// Ends `loop` when the window's last frame has been answered: at the second
// update that it asks for, or where Qt took the window for not shown because
// the callback was late, when the window is shown again.
//
// Qt delivers an update from a call that the frame-event thread posts as it
// takes in an answer, and that call may be on its way from an answer to an
// earlier frame when the window draws its last one: the first update can
// come while the last frame's callback is still pending. Qt posts no second
// such call before that one has run, so an update asked for after it comes
// only once no callback is pending.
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

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            if (++updates_ < 2)
                window_->requestUpdate();
            else
                finish();
            // The window goes now: there is nothing left to paint for.
            return true;
        }
        if (event->type() == QEvent::Expose && window_) {
            if (!window_->isExposed())
                late_ = true;
            else if (late_)
                finish();
        }
        return false;
    }

private:
    void finish()
    {
        answered_ = true;
        loop_->quit();
    }

    QPointer<QWindow> window_;
    QEventLoop *loop_;
    bool late_;
    int updates_ = 0;
    bool answered_ = false;
};

bool RunningPlatformWaits()
{
    return HidingWaitsForLastFrame(QGuiApplication::platformName().toStdString(), ParseQtVersion(qVersion()));
}

} // namespace

bool HidingWaitsForLastFrame(const std::string &platformName, QtVersion qt)
{
    return platformName.rfind("wayland", 0) == 0 && !WaylandClientHidesWindowsSafely(qt);
}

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
    qCDebug(lcHiding).noquote() << window->metaObject()->className() << window->windowTitle()
                                << (answered_ ? "answered after" : "not answered in") << waited.elapsed() << "ms";
}

LastFrameBeforeHiding::~LastFrameBeforeHiding()
{
    if (paintingStopped_ && window_)
        window_->setUpdatesEnabled(true);
}
