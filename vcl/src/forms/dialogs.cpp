#include "vcl/dialogs.h"

#include "forms/dialog_parent_p.h"
#include "platform/frame_margins_p.h"
#include "platform/hide_after_last_frame_p.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kPromptWidth = 270;
constexpr int kMaxAnswerLength = 255;

// Keeps a window centred on its screen, frame included. The window manager
// puts its frame around the window only after it is shown, and may tell its
// size more than once; each time the frame changes the window is centred
// again. Moves that leave the frame as it is (the user's) are left alone.
class CentreOnScreen : public QObject {
public:
    explicit CentreOnScreen(QWidget *window) : window_(window)
    {
        window->installEventFilter(this);
        centre();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && margins() != centredFor_)
            centre();
        return false;
    }

private:
    QMargins margins() const { return FrameMargins(window_); }

    void centre()
    {
        QScreen *screen = window_->screen();
        if (!screen)
            return;
        centredFor_ = margins();
        // Until the window manager has framed this window, the frame of the
        // window it belongs to is the best guess at its frame.
        QMargins frameMargins = centredFor_;
        if (frameMargins.isNull() && window_->parentWidget())
            frameMargins = FrameMargins(window_->parentWidget()->window());
        QRect frame = QRect(window_->geometry()).marginsAdded(frameMargins);
        frame.moveCenter(screen->availableGeometry().center());
        // Placed by its inside, which every platform takes the same way.
        const QPoint inside = frame.topLeft() + QPoint(frameMargins.left(), frameMargins.top());
        if (inside != window_->geometry().topLeft())
            window_->setGeometry(QRect(inside, window_->size()));
    }

    QWidget *window_;
    QMargins centredFor_{-1, -1, -1, -1};
};

// The answer's field. Its menu of edit commands is Qt's own, and closes as
// the prompt does, once its last frame was answered.
class AnswerEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        CloseAfterLastFrame(menu);
        for (QMenu *submenu : menu->findChildren<QMenu *>())
            CloseAfterLastFrame(submenu);
        menu->popup(event->globalPos());
    }
};

} // namespace

String InputBox(const String &ACaption, const String &APrompt, const String &ADefault)
{
    LastFrameDialog<QDialog> dialog(DialogParent());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(QString::fromStdString(ACaption));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *prompt = new QLabel(QString::fromStdString(APrompt), &dialog);
    prompt->setWordWrap(true);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setFixedWidth(kPromptWidth);

    auto *edit = new AnswerEdit(&dialog);
    edit->setMaxLength(kMaxAnswerLength);
    edit->setText(QString::fromStdString(ADefault));
    edit->selectAll();
    prompt->setBuddy(edit);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(prompt);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    dialog.adjustSize();
    CentreOnScreen centring(&dialog);
    edit->setFocus(Qt::OtherFocusReason);

    if (dialog.exec() != QDialog::Accepted)
        return ADefault;
    return edit->text().toStdString();
}
