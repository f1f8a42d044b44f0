// Which window a prompt and the error box belong to. The window system
// places a dialog over the window it names as its parent and keeps it above
// that one; a dialog that names none may land anywhere, behind the main
// window too.

#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/sysutils.h"

#include "modal_answerer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TForm *MainForm = nullptr;

// A shown main form, and the parent that each modal window had while it
// was open.
class DialogParent : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Initialize();
        app.CreateForm(MainForm);
        MainForm->SetBounds(10, 10, 300, 200);
        MainForm->Show();
        main = NativeOf(*MainForm).widget();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    // Leaves no window active, as the moment after a dialog has closed
    // and before the compositor has activated the main window again: a
    // window that had the activation goes away.
    void NoWindowActive()
    {
        auto previous = std::make_unique<QWidget>();
        previous->show();
        previous->activateWindow();
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == previous.get(); }, 2000))
            GTEST_SKIP() << "this window system does not activate windows";
        previous.reset();
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
    }

    // What a modal window names as its parent, as widget and as window.
    struct Parents {
        QWidget *widget = nullptr;
        QWindow *transient = nullptr;
    };

    ModalAnswerer Recorder(Parents &seen)
    {
        return ModalAnswerer([&seen](QWidget *modal) {
            seen.widget = modal->parentWidget();
            seen.transient = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
            modal->close();
        });
    }

    void ExpectMainWindow(const Parents &seen) const
    {
        EXPECT_EQ(seen.widget, main);
        EXPECT_EQ(seen.transient, main->windowHandle());
    }

    TApplication app;
    QWidget *main = nullptr;
};

TEST_F(DialogParent, PromptBelongsToTheMainWindowWhenNoWindowIsActive)
{
    NoWindowActive();
    Parents seen;
    {
        ModalAnswerer answerer = Recorder(seen);
        InputBox("X", "Prompt", "1");
        ASSERT_EQ(answerer.Answered(), 1);
    }
    ExpectMainWindow(seen);
}

TEST_F(DialogParent, ErrorBoxBelongsToTheMainWindowWhenNoWindowIsActive)
{
    NoWindowActive();
    Parents seen;
    {
        ModalAnswerer answerer = Recorder(seen);
        app.ShowException(Exception("x"));
        ASSERT_EQ(answerer.Answered(), 1);
    }
    ExpectMainWindow(seen);
}

TEST_F(DialogParent, PromptBelongsToTheActiveWindow)
{
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == other.get(); }, 2000))
        GTEST_SKIP() << "this window system does not activate windows";
    Parents seen;
    {
        ModalAnswerer answerer = Recorder(seen);
        InputBox("X", "Prompt", "1");
        ASSERT_EQ(answerer.Answered(), 1);
    }
    EXPECT_EQ(seen.widget, other.get());
}

} // namespace
