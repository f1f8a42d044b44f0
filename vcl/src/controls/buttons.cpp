/*
 * Puts a push button behind TButton. The widget is made on demand from the caption and font of
 * that moment, and later caption changes are passed on to it. A click travels back to the
 * control's Click inside GuardEvent.
 */
#include "vcl/buttons.h"

#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/native_widget_p.h"
#include "painting/fonts_p.h"

#include <QPushButton>

namespace {

// A button's widget: a click runs the control's Click through the event
// guard.
class ButtonWidget : public QPushButton, public NativeWidget {
public:
    explicit ButtonWidget(TButton *control) : control_(control)
    {
        setAutoDefault(false);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QPushButton::clicked, this, [this] {
            // Null after detach, which the control calls when its destruction begins, so a late
            // click does nothing.
            if (control_)
                GuardEvent([&] { control_->Click(); });
        });
    }

    QWidget *widget() override { return this; }
    void detach() noexcept override { control_ = nullptr; }

private:
    TButton *control_;
};

} // namespace

TButton::TButton(TComponent *AOwner) : TWinControl(AOwner)
{
    TabStop = true;
    SetBounds(0, 0, 75, 25);
}

NativeWidget *TButton::CreateNativeWidget()
{
    auto *button = new ButtonWidget(this);
    button->setText(QString::fromStdString(Caption()));
    button->setFont(FontToQFont(Font()));
    return button;
}

void TButton::CaptionChanged()
{
    // Without a widget there is nothing to do: CreateNativeWidget reads the caption when it makes
    // one.
    if (HandleAllocated())
        static_cast<ButtonWidget *>(&NativeOf(*this))->setText(QString::fromStdString(Caption()));
}
