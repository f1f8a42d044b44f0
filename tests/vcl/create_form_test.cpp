// Making the main form: its address is known before its constructor runs, a
// constructor that fails leaves no reference to it behind, and nothing
// writes the program's variable once the call has returned. Run under the sanitizers, the over-aligned form also checks
// that its storage is allocated and freed as `new` and `delete` would do it.

#include "application/application_testing_p.h"
#include "vcl/application.h"
#include "vcl/forms.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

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
    ~TStartForm() override { ++destroyed; }

    static inline bool failing = false;
    static inline int destroyed = 0;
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
    ApplicationTesting::SetMessageBoxPresenter(app, [&](const String &, const String &text) { shown.push_back(text); });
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

TStartForm *SecondForm = nullptr;

TEST(CreateForm, RunDestroysTheMainFormAndTheApplicationTheRest)
{
    TStartForm::failing = false;
    TStartForm::destroyed = 0;
    TApplication app;
    app.Initialize();
    app.CreateForm(StartForm);
    app.CreateForm(SecondForm);
    // Run shows the main form and, its loop ended at once, destroys it.
    app.Terminate();
    app.Run();
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(TStartForm::destroyed, 1) << "only the main form goes at the end of Run";
    EXPECT_EQ(app.ComponentCount(), 1);
}

TEST(CreateForm, FormFreedByTheProgramLeavesTheApplication)
{
    TStartForm::failing = false;
    TApplication app;
    app.Initialize();
    app.CreateForm(StartForm);
    app.CreateForm(SecondForm);
    ASSERT_EQ(app.MainForm(), StartForm);

    delete SecondForm;
    EXPECT_EQ(app.MainForm(), StartForm);
    delete StartForm;
    ASSERT_EQ(app.MainForm(), nullptr) << "the application would show a freed form";
    EXPECT_EQ(app.ComponentCount(), 0);
    app.Run(); // nothing to show
}

// The variable is the caller's, the program's global as much as a local or a
// member of something on the heap, which may go first: once CreateForm
// returns, nothing may write to it, however the form ends. Each case gives
// the variable's storage back to its owner, who fills it with a pattern of
// its own.
TEST(CreateForm, KeepsNoAddressOfTheVariable)
{
    TStartForm::failing = false;
    constexpr unsigned char kPattern = 0xA5;
    struct Ending {
        const char *name;
        void (*end)(TApplication &app, TStartForm *form);
    };
    const Ending endings[] = {
        {"the application destroys the main form", [](TApplication &app, TStartForm *) {
             app.Terminate();
             app.Run();
         }},
        {"the program frees it", [](TApplication &, TStartForm *form) { delete form; }},
        {"it goes with the application", [](TApplication &, TStartForm *) {}},
    };
    enum Kind { Global, Local, OnTheHeap };
    const char *const kinds[] = {"the program's global", "a local", "a variable on the heap"};
    for (const auto &ending : endings) {
        for (const Kind kind : {Global, Local, OnTheHeap}) {
            SCOPED_TRACE(std::string(ending.name) + ", " + kinds[kind]);
            alignas(TStartForm *) unsigned char local[sizeof(TStartForm *)];
            auto heap = std::make_unique<std::array<unsigned char, sizeof(TStartForm *)>>();
            unsigned char *storage = kind == Global ? reinterpret_cast<unsigned char *>(&StartForm)
                                     : kind == Local ? local
                                                     : heap->data();
            {
                TApplication app;
                app.Initialize();
                auto *variable = ::new (storage) TStartForm *(nullptr);
                app.CreateForm(*variable);
                TStartForm *const form = *variable;
                ASSERT_NE(form, nullptr);
                EXPECT_EQ(app.MainForm(), form);
                std::memset(storage, kPattern, sizeof(TStartForm *)); // the variable's end
                ending.end(app, form);
            }
            for (std::size_t i = 0; i < sizeof(TStartForm *); ++i)
                EXPECT_EQ(storage[i], kPattern) << "byte " << i << " was written after the call";
        }
    }
    StartForm = nullptr;
}

// A program that frees its main form while the event loop runs ends, as it
// does when the main window closes: no loop goes on without a window, and
// nothing is asked of the form that is gone.
TEST(CreateForm, TheProgramEndsWhenItsMainFormIsFreedWhileTheLoopRuns)
{
    TStartForm::failing = false;
    TApplication app;
    app.Initialize();
    app.CreateForm(StartForm);
    TStartForm *const form = StartForm;
    QTimer::singleShot(0, [form] { delete form; });
    // Ends the loop should nothing else end it.
    bool stillRunning = false;
    QTimer::singleShot(2000, [&] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    app.Run();
    EXPECT_FALSE(stillRunning) << "the loop went on without the main form";
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
}

// A form with a member that asks for more alignment than operator new
// gives by default.
class TAlignedForm;
TAlignedForm *AlignedForm = nullptr;

class TAlignedForm : public TForm {
public:
    static constexpr std::size_t kAlignment = 64;
    static_assert(kAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    explicit TAlignedForm(TComponent *Owner) : TForm(Owner)
    {
        seenSelf = AlignedForm == this;
        block[0] = std::byte{1};
        if (failing)
            throw Exception("Out of window resources");
    }

    static inline bool failing = false;
    bool seenSelf = false;
    alignas(kAlignment) std::byte block[kAlignment]{};
};

bool Aligned(const void *p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(CreateForm, OverAlignedFormsGetAlignedStorageAndAreFreedWithTheApplication)
{
    TApplication app;
    app.Initialize();
    TAlignedForm::failing = false;
    // Several, since the default alignment may by chance be enough for one.
    std::vector<TAlignedForm *> made;
    for (int i = 0; i < 8; ++i) {
        app.CreateForm(AlignedForm);
        ASSERT_NE(AlignedForm, nullptr);
        EXPECT_TRUE(AlignedForm->seenSelf);
        EXPECT_TRUE(Aligned(AlignedForm, TAlignedForm::kAlignment)) << AlignedForm;
        EXPECT_TRUE(Aligned(AlignedForm->block, TAlignedForm::kAlignment));
        made.push_back(AlignedForm);
    }
    EXPECT_EQ(app.MainForm(), made.front());
    EXPECT_EQ(app.ComponentCount(), 8);
}

TEST(CreateForm, FailingOverAlignedFormIsFreedAsItWasAllocated)
{
    TApplication app;
    app.Initialize();
    TAlignedForm::failing = true;
    AlignedForm = nullptr;
    EXPECT_THROW(app.CreateForm(AlignedForm), Exception);
    EXPECT_EQ(AlignedForm, nullptr);
    EXPECT_EQ(app.MainForm(), nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
    TAlignedForm::failing = false;
}

} // namespace
