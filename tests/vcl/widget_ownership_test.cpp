// Every windowed control is the one owner of its native widget. Whatever
// order controls are put into others, taken out, moved elsewhere and
// destroyed in, each widget is deleted once, by its control (the sanitizer
// build reports anything else), and a control's widget always lies in its
// parent's client area, or in no other widget while the control has no
// parent.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/panels.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A shown form with two panels on it and a hidden one, and a panel and a
// button that have no parent yet. One component owns them all and destroys
// what a sequence leaves.
struct Scene {
    Scene()
    {
        form->SetName("form");
        form->SetBounds(0, 0, 400, 300);
        Put(left, "left", form);
        Put(right, "right", form);
        Put(hidden, "hidden", form);
        hidden->Hide();
        inner->SetName("inner");
        button->SetName("button");
        form->Show();
        exposed = QTest::qWaitForWindowExposed(NativeOf(*form).widget()->windowHandle());
    }

    static void Put(TWinControl *control, const char *name, TWinControl *parent)
    {
        control->SetName(name);
        control->SetParent(parent);
    }

    // Destroys a control and forgets it and whatever it held.
    void Destroy(TWinControl *&control)
    {
        delete control;
        control = nullptr;
    }

    std::vector<TWinControl *> Alive() const
    {
        std::vector<TWinControl *> alive;
        for (int i = 0; i < keeper.ComponentCount(); ++i)
            if (auto *control = dynamic_cast<TWinControl *>(keeper.Components(i)))
                alive.push_back(control);
        return alive;
    }

    TComponent keeper{nullptr};
    TWinControl *form = new TForm(&keeper);
    TWinControl *left = new TPanel(&keeper);
    TWinControl *right = new TPanel(&keeper);
    TWinControl *hidden = new TPanel(&keeper);
    TWinControl *inner = new TPanel(&keeper);
    TWinControl *button = new TButton(&keeper);
    bool exposed = false;
};

struct Sequence {
    const char *name;
    std::function<void(Scene &)> steps;
};

void PrintTo(const Sequence &s, std::ostream *os)
{
    *os << s.name;
}

const Sequence kSequences[] = {
    {"DetachedPanelOutlivesTheParentItLeft",
     [](Scene &s) {
         s.inner->SetParent(s.left);
         s.inner->SetParent(nullptr);
         s.Destroy(s.left);
     }},
    {"DetachedButtonOutlivesTheParentItLeft",
     [](Scene &s) {
         s.button->SetParent(s.left);
         s.button->SetParent(nullptr);
         s.Destroy(s.left);
     }},
    {"ReattachedElsewhereOutlivesTheParentItLeft",
     [](Scene &s) {
         s.inner->SetParent(s.left);
         s.inner->SetParent(nullptr);
         s.inner->SetParent(s.right);
         s.Destroy(s.left);
     }},
    {"MovedStraightToAnotherParent",
     [](Scene &s) {
         s.button->SetParent(s.left);
         s.button->SetParent(s.right);
         s.Destroy(s.left);
     }},
    {"BackAfterTheOldParentIsGone",
     [](Scene &s) {
         s.inner->SetParent(s.left);
         s.inner->SetParent(nullptr);
         s.Destroy(s.left);
         s.inner->SetParent(s.right);
     }},
    {"IntoAHiddenParentAndGoneWithIt",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.hidden);
         s.Destroy(s.hidden);
     }},
    {"OutOfAHiddenParent",
     [](Scene &s) {
         s.inner->SetParent(s.hidden);
         s.inner->SetParent(nullptr);
         s.Destroy(s.hidden);
     }},
    {"ChildDestroyedBeforeItsParent",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.left);
         s.Destroy(s.button);
         s.Destroy(s.inner);
         s.Destroy(s.left);
     }},
    {"ParentDestroyedWithItsChildrenInside",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.left);
         s.Destroy(s.left);
     }},
    {"NestedSurfacesLeaveTogether",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.left);
         s.left->SetParent(nullptr);
         s.Destroy(s.form);
     }},
    {"InnermostLeavesNestedSurfaces",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.left);
         s.button->SetParent(nullptr);
         s.Destroy(s.left);
     }},
    {"MiddleLeavesAndComesBackElsewhere",
     [](Scene &s) {
         s.button->SetParent(s.inner);
         s.inner->SetParent(s.left);
         s.inner->SetParent(nullptr);
         s.Destroy(s.left);
         s.inner->SetParent(s.hidden);
         s.Destroy(s.form);
     }},
};

class WidgetOwnership : public ::testing::TestWithParam<Sequence> {};

TEST_P(WidgetOwnership, EachWidgetLiesWithItsParentAndIsDeletedOnce)
{
    auto scene = std::make_unique<Scene>();
    ASSERT_TRUE(scene->exposed);
    GetParam().steps(*scene);
    for (TWinControl *control : scene->Alive()) {
        if (control == scene->form || !control->HandleAllocated())
            continue;
        SCOPED_TRACE(control->Name());
        QWidget *widget = NativeOf(*control).widget();
        if (control->Parent()) {
            EXPECT_EQ(widget->parentWidget(), NativeOf(*control->Parent()).clientWidget());
            EXPECT_EQ(widget->isVisibleTo(NativeOf(*control->Parent()).clientWidget()), control->Visible());
        } else {
            EXPECT_EQ(widget->parentWidget(), nullptr) << "no widget of another control holds it";
            EXPECT_FALSE(widget->isVisible());
        }
    }
    // Whatever is left goes with the component that owns it.
    scene.reset();
}

INSTANTIATE_TEST_SUITE_P(Sequences, WidgetOwnership, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence> &info) { return info.param.name; });

} // namespace
