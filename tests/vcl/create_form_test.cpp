// Making the main form: its address is known before its constructor runs,
// and a constructor that fails leaves no form behind.

#include "vcl/application.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

namespace {

class TStartForm;
TStartForm *StartForm = nullptr;

class TStartForm : public TForm {
public:
    explicit TStartForm(TComponent *Owner) : TForm(Owner)
    {
        seenSelf = StartForm == this;
        if (failing)
            throw Exception("Out of window resources");
    }

    static inline bool failing = false;
    bool seenSelf = false;
};

TEST(CreateForm, FormIsReachableFromItsConstructorAndBecomesTheMainForm)
{
    TApplication app;
    app.Initialize();
    TStartForm::failing = false;
    app.CreateForm(StartForm);
    ASSERT_NE(StartForm, nullptr);
    EXPECT_TRUE(StartForm->seenSelf);
    EXPECT_EQ(app.MainForm(), StartForm);
    EXPECT_EQ(StartForm->Owner(), &app);
}

TEST(CreateForm, FailingConstructorLeavesNoFormAndPassesTheErrorOn)
{
    TApplication app;
    app.Initialize();
    TStartForm::failing = true;
    std::vector<String> shown;
    app.SetMessageBoxPresenter([&](const String &, const String &text) { shown.push_back(text); });
    try {
        app.CreateForm(StartForm);
        ADD_FAILURE() << "the error should pass on";
    } catch (...) {
        app.ShowStartupError(std::current_exception());
    }
    EXPECT_EQ(StartForm, nullptr);
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
    EXPECT_EQ(shown, std::vector<String>{"Out of window resources."});
    app.Run(); // with no main form there is nothing to run
}

} // namespace
