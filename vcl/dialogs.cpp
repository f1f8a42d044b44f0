/*
 * Builds a modal dialog with a wrapped prompt, one line to edit and two buttons, and returns the
 * edited text or, unless the dialog is accepted, the default passed in. The dialog and the helper
 * that centres it live on the stack for one call. While exec() runs, the helper watches the
 * dialog's events and moves it again once its frame is known.
 */
#include "vcl/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kPromptWidth = 270;
constexpr int kMaxAnswerLength = 255;

// Keeps a window centred on its screen, frame included, until the window
// manager has put its frame around it; after that the user may move it.
class CentreOnScreen : public QObject {
public:
    explicit CentreOnScreen(QWidget *window) : window_(window)
    {
        window->installEventFilter(this);
        Centre();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const auto type = event->type();
        if (!done_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
            Centre();
        return false;
    }

private:
    void Centre()
    {
        QScreen *screen = window_->screen();
        // Without a screen done_ stays false, so the next show, move or resize tries again.
        if (!screen)
            return;
        const QRect frame = window_->frameGeometry();
        const bool frameKnown = frame != window_->geometry();
        QRect centred = frame;
        // With 1920x1080 available from (0,0) the centre is (959,539), so a 300x200 frame starts
        // at (810,440); if the inside lies (4,30) within the frame, it goes to (814,470).
        centred.moveCenter(screen->availableGeometry().center());
        // Placed by its inside, which every platform takes the same way.
        const QPoint inside = centred.topLeft() + (window_->geometry().topLeft() - frame.topLeft());
        // setGeometry() can send Move events that come back here through the filter; skipping a
        // move to the same place ends that loop.
        if (inside != window_->geometry().topLeft())
            window_->setGeometry(QRect(inside, window_->size()));
        done_ = window_->isVisible() && frameKnown;
    }

    QWidget *window_;
    bool done_ = false;
};

} // namespace

String InputBox(const String &ACaption, const String &APrompt, const String &ADefault)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(QString::fromStdString(ACaption));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *prompt = new QLabel(QString::fromStdString(APrompt), &dialog);
    prompt->setWordWrap(true);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setFixedWidth(kPromptWidth);

    auto *edit = new QLineEdit(&dialog);
    // Set before the text, so it also cuts a long default: of 300 characters, OK returns at most
    // 255, while Cancel returns all 300.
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
    // Comes after adjustSize(), so it centres the final size, and is declared after the dialog, so
    // it is destroyed first.
    CentreOnScreen centring(&dialog);
    edit->setFocus(Qt::OtherFocusReason);

    if (dialog.exec() != QDialog::Accepted)
        return ADefault;
    return edit->text().toStdString();
}
