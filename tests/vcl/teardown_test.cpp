// A control being destroyed is no longer reached by its native widget:
// whatever the window system delivers there while the control's destructors
// run (here, while it takes its children down) is dropped, and no handler
// of the control runs.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/panels.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// A drawn child that runs `onDestroyed` as it is destroyed, while its parent
// is being destroyed around it.
class Messenger : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    ~Messenger() override
    {
        if (onDestroyed)
            onDestroyed();
    }
    std::function<void()> onDestroyed;
};

void ClickOn(QWidget *widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

struct TeardownCase {
    const char *name;
    // Makes the control and what arrives at its widget as it goes.
    std::function<TWinControl *(std::vector<String> &handled, std::function<void()> &arrives)> make;
    // Whether a handler of the whole control sees what arrives. A resize
    // runs none: the sanitizer build reports the freed members it reaches.
    bool handled = true;
};

void PrintTo(const TeardownCase &c, std::ostream *os)
{
    *os << c.name;
}

const TeardownCase kCases[] = {
    {"ClickOnAForm",
     [](std::vector<String> &handled, std::function<void()> &arrives) -> TWinControl * {
         auto *form = new TForm(nullptr);
         form->SetBounds(0, 0, 200, 150);
         form->OnMouseDown = [&handled](TObject *, TMouseButton, TShiftState, int, int) { handled.push_back("down"); };
         form->Show();
         arrives = [surface = NativeOf(*form).clientWidget()] { ClickOn(surface, {150, 100}); };
         return form;
     }},
    {"ResizeOfAForm",
     [](std::vector<String> &, std::function<void()> &arrives) -> TWinControl * {
         auto *form = new TForm(nullptr);
         form->SetBounds(0, 0, 200, 150);
         // Far enough out for scroll bars, which a resize works out again.
         auto *far = new TPanel(form);
         far->SetParent(form);
         far->SetBounds(500, 400, 10, 10);
         form->Show();
         arrives = [window = NativeOf(*form).widget()] {
             QResizeEvent resize(QSize(300, 200), window->size());
             QCoreApplication::sendEvent(window, &resize);
         };
         return form;
     },
     false},
    {"ClickOnAPanel",
     [](std::vector<String> &handled, std::function<void()> &arrives) -> TWinControl * {
         auto *panel = new TPanel(nullptr);
         panel->OnMouseDown = [&handled](TObject *, TMouseButton, TShiftState, int, int) { handled.push_back("down"); };
         arrives = [surface = NativeOf(*panel).widget()] { ClickOn(surface, {150, 30}); };
         return panel;
     }},
    {"ClickOnAButton",
     [](std::vector<String> &handled, std::function<void()> &arrives) -> TWinControl * {
         auto *button = new TButton(nullptr);
         button->OnClick = [&handled](TObject *) { handled.push_back("click"); };
         arrives = [widget = static_cast<QAbstractButton *>(NativeOf(*button).widget())] { widget->click(); };
         return button;
     }},
};

class Teardown : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(Teardown, WhatArrivesWhileAControlIsDestroyedIsDropped)
{
    std::vector<String> handled;
    std::function<void()> arrives;
    TWinControl *control = GetParam().make(handled, arrives);
    auto *messenger = new Messenger(control);
    messenger->SetParent(control);
    messenger->SetBounds(0, 0, 10, 10);
    messenger->onDestroyed = [&] { arrives(); };
    arrives();
    ASSERT_EQ(handled.size(), GetParam().handled ? 1u : 0u) << "what reaches a whole control";
    handled.clear();
    delete control;
    EXPECT_TRUE(handled.empty()) << handled.size() << " handlers ran";
}

INSTANTIATE_TEST_SUITE_P(Cases, Teardown, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TeardownCase> &info) { return info.param.name; });

} // namespace
