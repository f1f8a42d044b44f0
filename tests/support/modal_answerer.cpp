#include "modal_answerer.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

ModalAnswerer::ModalAnswerer(std::function<void(QWidget *)> answer) : answer_(std::move(answer))
{
    qApp->installEventFilter(this);
}

ModalAnswerer::~ModalAnswerer()
{
    qApp->removeEventFilter(this);
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // The window is shown before its loop starts, and closing it then
        // would leave that loop waiting: the answer goes through the queue.
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(widget)] { Answer(modal); });
    }
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::Answer(const QPointer<QWidget> &modal)
{
    if (!modal || !modal->isVisible())
        return;
    ++answered_;
    answer_(modal);
    if (modal && modal->isVisible())
        modal->close();
}
