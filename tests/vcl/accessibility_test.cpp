// What assistive technology hears of drawn controls: a label its caption,
// any other drawn control its name, unless the program gave the control an
// accessible name of its own.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each of the four controls covers one case: an image with just a name, a label whose caption wins
// over its name, and an image and a label whose AccessibleName wins over name and caption. The
// last label's caption "3" must not be heard, since "Room number" replaces it.
TEST(DrawnControlAccessibility, NameIsTheAccessibleNameOrElseTheCaptionOfALabelOrTheName)
{
    TApplication app;
    app.Initialize();
    TForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    auto *picture = new TImage(&form);
    picture->SetParent(&form);
    picture->SetName("Picture1");
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    label->SetName("Label1");
    label->SetCaption("Room 3");
    auto *printer = new TImage(&form);
    printer->SetParent(&form);
    printer->SetName("P1");
    printer->AccessibleName = "Printer P1";
    auto *named = new TLabel(&form);
    named->SetParent(&form);
    named->SetCaption("3");
    named->AccessibleName = "Room number";
    form.Show();

    // The drawn controls have no widget of their own, so they are looked for as children of the
    // interface of the widget they are drawn on.
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(NativeOf(form).clientWidget());
    ASSERT_NE(surface, nullptr);
    std::vector<std::string> names;
    // A child without a QObject behind it is a drawn control.
    for (int i = 0; i < surface->childCount(); ++i)
        if (QAccessibleInterface *child = surface->child(i); child->object() == nullptr)
            names.push_back(child->text(QAccessible::Name).toStdString());
    // The order counts too: it is the order in which the controls were created.
    EXPECT_EQ(names, (std::vector<std::string>{"Picture1", "Room 3", "Printer P1", "Room number"}));
}

} // namespace
