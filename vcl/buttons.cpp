/*
 * Shows a push button as a Qt widget whose clicked signal runs the control's Click. The widget is
 * made on demand and takes caption and font from the control then; later caption changes are
 * pushed to it.
 */
#include "vcl/buttons.h"

#include "vcl/application.h"

#include <QPushButton>

namespace {

// A button's widget: a click runs the control's Click through the event
// guard.
class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TButton *control) : control_(control)
    {
        setAutoDefault(false);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QPushButton::clicked, this, [this] { GuardEvent([&] { control_->Click(); }); });
    }

private:
    TButton *control_;
};

} // namespace

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner)
{
    TabStop = true;
    SetBounds(0, 0, 75, 25);
}

QWidget *TButton::CreateNativeWidget()
{
    auto *button = new ButtonWidget(this);
    button->setText(QString::fromStdString(Caption()));
    button->setFont(FontToQFont(Font()));
    return button;
}

void TButton::CaptionChanged()
{
    // Before the widget exists there is nothing to update: CreateNativeWidget reads the caption
    // itself.
    if (HandleAllocated())
        static_cast<ButtonWidget *>(NativeWidget())->setText(QString::fromStdString(Caption()));
}
