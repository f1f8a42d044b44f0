/*
 * Polls every 5 ms for a visible modal window, then stops, runs the action once and closes the
 * window if it still exists and shows.
 */
#include "modal_watch.h"

#include <QApplication>

ModalWatch::ModalWatch(std::function<void(QWidget *)> action) : action_(std::move(action))
{
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void ModalWatch::Poll()
{
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // Stopped before the action, which may run an event loop that would otherwise fire Poll again.
    timer_.stop();
    fired_ = true;
    action_(modal);
    if (modal && modal->isVisible())
        modal->close();
}
