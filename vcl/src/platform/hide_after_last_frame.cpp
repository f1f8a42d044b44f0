#include "platform/hide_after_last_frame_p.h"

#include "platform/platform_choice_p.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How each wait went, for QT_LOGGING_RULES="roomplan.hiding.debug=true".
Q_LOGGING_CATEGORY(lcHiding, "roomplan.hiding", QtWarningMsg)

constexpr int kLongestWaitMs = 500;
// What Qt's frame-event thread still does after it has posted the call that
// shows a late window again takes microseconds.
constexpr int kAfterShownAgainMs = 20;
// The update at which the last frame counts as answered, and Qt's frame-event
// thread as done with the window (docs/wayland-soak.md tells why the third).
constexpr int kAnsweredAtUpdate = 3;

int waitingEverywhere = 0;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

class PendingHide;

// The windows that wait, in the order their waits began.
std::vector<PendingHide *> &Pending()
{
    static std::vector<PendingHide *> pending;
    return pending;
}

// What is to run once no window waits.
std::vector<std::function<void()>> &AfterHides()
{
    static std::vector<std::function<void()>> after;
    return after;
}

void RunAfterHidesIfNoneWaits()
{
    if (!Pending().empty())
        return;
    std::vector<std::function<void()>> after = std::exchange(AfterHides(), {});
    for (const auto &then : after)
        then();
}

// One window's wait. It watches the window's updates and exposure for the
// answer to its last frame, drops the input that reaches the window, and
// ends in one of three ways: the third update, a moment after Qt showed a
// window again that it had taken for hidden because its answer was late, or
// the half-second cap. Then the event loop hides the window.
class PendingHide final : public QObject {
public:
    PendingHide(QWidget *widget, std::function<void()> hide)
        : widget_(widget), window_(widget->windowHandle()), hide_(std::move(hide)), late_(!window_->isExposed())
    {
        Pending().push_back(this);
        waited_.start();
        widget->setUpdatesEnabled(false);
        // Ahead of every object's own filters: the window's updates, and
        // the input to it and to every widget in it.
        qApp->installEventFilter(this);
        connect(widget, &QObject::destroyed, this, [this] { End("went before it was hidden", false); });
        QTimer::singleShot(kLongestWaitMs, this, [this] { Answered("not answered"); });
        window_->requestUpdate();
    }

    QWidget *widget() const { return widget_; }
    void DeleteWhenHidden() { deleteWhenHidden_ = true; }

    // The wait is over: the hide follows from the event loop.
    void Answered(const char *ending)
    {
        if (ending_)
            return;
        ending_ = ending;
        StopWatching();
        QMetaObject::invokeMethod(this, [this] { End(ending_, true); }, Qt::QueuedConnection);
    }

    // Ends the wait, with the hide or without it, and lets the object go:
    // from the event loop, or at once when `eventLoopRuns` is false.
    void End(const char *ending, bool hide, bool eventLoopRuns = true)
    {
        if (ended_)
            return;
        ended_ = true;
        StopWatching();
        qCDebug(lcHiding).noquote() << (widget_ ? widget_->metaObject()->className() : "a window")
                                    << (widget_ ? widget_->windowTitle() : QString()) << ending << "after"
                                    << waited_.elapsed() << "ms";
        std::vector<PendingHide *> &pending = Pending();
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
        const QPointer<QWidget> widget = widget_;
        if (widget && hide)
            hide_ ? hide_() : widget->hide();
        if (widget)
            widget->setUpdatesEnabled(true);
        RunAfterHidesIfNoneWaits();
        if (eventLoopRuns) {
            if (widget && deleteWhenHidden_)
                widget->deleteLater();
            deleteLater();
        } else {
            if (widget && deleteWhenHidden_)
                delete widget.data();
            delete this;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_) {
            if (event->type() == QEvent::UpdateRequest) {
                if (++updates_ < kAnsweredAtUpdate)
                    window_->requestUpdate();
                else
                    Answered("answered at the third update");
                // The window goes: there is nothing left to paint for.
                return true;
            }
            if (event->type() == QEvent::Expose) {
                if (!window_->isExposed()) {
                    late_ = true;
                } else if (late_ && !shownAgain_) {
                    shownAgain_ = true;
                    QTimer::singleShot(kAfterShownAgainMs, this, [this] { Answered("answered as shown again"); });
                }
                return false;
            }
        }
        if (IsUserInput(event->type()) && WithinWindow(watched)) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool WithinWindow(QObject *object) const
    {
        if (object == window_)
            return true;
        return widget_ && object->isWidgetType() && static_cast<QWidget *>(object)->window() == widget_;
    }

    void StopWatching() { qApp->removeEventFilter(this); }

    QPointer<QWidget> widget_;
    QPointer<QWindow> window_;
    std::function<void()> hide_;
    QElapsedTimer waited_;
    bool late_;
    bool shownAgain_ = false;
    int updates_ = 0;
    bool deleteWhenHidden_ = false;
    const char *ending_ = nullptr;
    bool ended_ = false;
};

PendingHide *Find(const QWidget *window) noexcept
{
    for (PendingHide *pending : Pending())
        if (pending->widget() == window)
            return pending;
    return nullptr;
}

bool Waits(const QWidget *window)
{
    return window->isWindow() && window->isVisible() && window->windowHandle() && HidingWaitsHere();
}

// Closes a popup that asked to close once its wait is over; the close that
// ends the wait passes.
class ClosingAfterLastFrame final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close || closing_)
            return false;
        auto *menu = static_cast<QWidget *>(watched);
        if (HidePending(menu) || Waits(menu)) {
            if (!HidePending(menu)) {
                const QPointer<QWidget> guard(menu);
                HideAfterLastFrame(menu, [this, guard] {
                    closing_ = true;
                    if (guard)
                        guard->close();
                    closing_ = false;
                });
            }
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool closing_ = false;
};

} // namespace

bool HidingWaitsHere()
{
    return waitingEverywhere > 0
        || HidingWaitsForLastFrame(QGuiApplication::platformName().toStdString(), ParseQtVersion(qVersion()));
}

void HideAfterLastFrame(QWidget *window, std::function<void()> hide)
{
    if (!window || HidePending(window))
        return;
    if (!Waits(window)) {
        hide ? hide() : window->hide();
        return;
    }
    new PendingHide(window, std::move(hide));
}

bool HidePending(const QWidget *window) noexcept
{
    return Find(window) != nullptr;
}

void CancelHide(QWidget *window)
{
    if (PendingHide *pending = Find(window))
        pending->End("stays shown", false);
}

void DeleteAfterHiding(QWidget *window)
{
    if (!window)
        return;
    if (PendingHide *pending = Find(window)) {
        pending->DeleteWhenHidden();
        return;
    }
    if (!Waits(window)) {
        delete window;
        return;
    }
    auto *pending = new PendingHide(window, {});
    pending->DeleteWhenHidden();
}

void AfterPendingHides(std::function<void()> then)
{
    AfterHides().push_back(std::move(then));
    RunAfterHidesIfNoneWaits();
}

void HidePendingWindowsNow() noexcept
{
    while (!Pending().empty())
        Pending().front()->End("hidden at once, as no event loop runs", true, false);
}

void CloseAfterLastFrame(QWidget *menu)
{
    menu->installEventFilter(new ClosingAfterLastFrame(menu));
}

HidingWaitsEverywhere::HidingWaitsEverywhere()
{
    ++waitingEverywhere;
}

HidingWaitsEverywhere::~HidingWaitsEverywhere()
{
    --waitingEverywhere;
}
