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
    if (QScreen *screen = dialog.screen()) {
        QRect area = dialog.frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        dialog.move(area.topLeft());
    }
    edit->setFocus(Qt::OtherFocusReason);

    if (dialog.exec() != QDialog::Accepted)
        return ADefault;
    return edit->text().toStdString();
}
