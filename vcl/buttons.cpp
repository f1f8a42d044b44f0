#include "vcl/buttons.h"

#include "vcl/native_widgets.h"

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
    if (HandleAllocated())
        static_cast<ButtonWidget *>(NativeWidget())->setText(QString::fromStdString(Caption()));
}
