/*
 * Runs the error box in a nested event loop, so the window and focus widget noted beforehand are
 * held in QPointers: either may be deleted before exec returns, and is then left alone.
 */
#include "forms/message_box_p.h"

#include "forms/dialog_parent_p.h"
#include "platform/hide_after_last_frame_p.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

void ShowErrorMessageBox(const String &Title, const String &Text)
{
    QPointer<QWidget> active = DialogParent();
    QPointer<QWidget> focus = QApplication::focusWidget();
    LastFrameDialog<QMessageBox> box(QMessageBox::Critical, QString::fromStdString(Title), QString::fromStdString(Text),
                                     QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}
