// The error box: what an error escaping an event handler shows, the silent
// EAbort, what escapes start-up, the pointer capture taken away before the
// box, and the real modal box.
#include "application/application_testing_p.h"
#include "base/program_file_p.h"
#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/mouse_capture.h"
#include "vcl/panels.h"

#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Box = std::pair<String, String>; // title, text

const String kTitle = "Roomplan";

class EStopped : public EAbort {
public:
    using EAbort::EAbort;
};

class ErrorBox : public ::testing::Test {
protected:
    ErrorBox()
    {
        app.Initialize();
        ApplicationTesting::SetMessageBoxPresenter(app, [this](const String &title, const String &text) { boxes.emplace_back(title, text); });
    }

    ProgramFileOverride programFile{"/opt/Room.Plan/ROOMPLAN.EXE"};
    TApplication app;
    std::vector<Box> boxes;
};

struct ShownCase {
    std::function<void()> raise;
    String text;
};

TEST_F(ErrorBox, ErrorFromAHandlerIsShownOnceUnderTheTitle)
{
    const ShownCase cases[] = {
        {[] { throw Exception("'abc' is not a valid integer value"); }, "'abc' is not a valid integer value."},
        {[] { throw EConvertError("' 5x' is not a valid integer value"); }, "' 5x' is not a valid integer value."},
        {[] { throw EComponentError("''PC 1'' is not a valid component name"); },
         "''PC 1'' is not a valid component name."},
        {[] { throw EComponentError("A component named pc1 already exists"); },
         "A component named pc1 already exists."},
        {[] { throw EFOpenError("Cannot open file /opt/roomplan/AddPc.bmp"); },
         "Cannot open file /opt/roomplan/AddPc.bmp."},
        {[] { throw EReadError("Stream read error"); }, "Stream read error."},
        {[] { throw Exception("Done."); }, "Done."},
        {[] { throw Exception("Stop!"); }, "Stop!"},
        {[] { throw Exception("\xE9\x9B\xBB\xE8\x85\xA6"); }, "\xE9\x9B\xBB\xE8\x85\xA6."},
        {[] { throw Exception(""); }, ""},
    };
    for (const ShownCase &c : cases) {
        boxes.clear();
        GuardEvent(c.raise);
        EXPECT_EQ(boxes, std::vector<Box>{Box(kTitle, c.text)}) << c.text;
    }
}

TEST_F(ErrorBox, TheProgramGoesOnAfterTheBox)
{
    int handled = 0;
    for (int i = 0; i < 3; ++i)
        GuardEvent([&] {
            ++handled;
            throw Exception("again");
        });
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(boxes.size(), 3u);
}

TEST_F(ErrorBox, AbortIsSilent)
{
    GuardEvent([] { throw EAbort("Operation aborted"); });
    GuardEvent([] { throw EStopped("stopped"); });
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ErrorBox, ThrownObjectsThatAreNotErrorsGetTheApplicationErrorBox)
{
    GuardEvent([] { throw std::runtime_error("boom"); });
    GuardEvent([] { throw 42; });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "Application Error");
    EXPECT_EQ(boxes[1].first, "Application Error");
}

TEST_F(ErrorBox, StartupShowsEveryErrorAbortIncluded)
{
    const std::pair<std::exception_ptr, String> cases[] = {
        {std::make_exception_ptr(EAbort("Operation aborted")), "Operation aborted."},
        {std::make_exception_ptr(EStopped("stopped!")), "stopped!"},
        {std::make_exception_ptr(EConvertError("'x' is not a valid integer value")),
         "'x' is not a valid integer value."},
        {std::make_exception_ptr(Exception("")), ""},
        // Anything else becomes an error with an empty message.
        {std::make_exception_ptr(42), ""},
        {std::make_exception_ptr(std::runtime_error("boom")), ""},
    };
    for (const auto &[error, text] : cases) {
        boxes.clear();
        app.ShowStartupError(error);
        EXPECT_EQ(boxes, std::vector<Box>{Box(kTitle, text)}) << text;
    }
}

// What the tests without an application object log: the category, the
// type and the text of each message, while it lives.
class LogRecorder {
public:
    LogRecorder() : previous_(qInstallMessageHandler(&LogRecorder::Record)) { current_ = this; }
    ~LogRecorder()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    std::vector<std::string> messages;

private:
    static void Record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const char *kind = type == QtWarningMsg ? "warning" : "other";
        current_->messages.push_back(std::string(context.category ? context.category : "") + " " + kind + ": "
                                     + text.toStdString());
    }

    static inline LogRecorder *current_ = nullptr;
    QtMessageHandler previous_;
};

// Controls work without an application object, as these tests use them:
// what their handlers throw then goes to the log as a warning of the
// program's error category, which QT_LOGGING_RULES turns off as any other,
// and the program goes on.
TEST(ErrorWithoutApplication, IsLoggedAndTheProgramGoesOn)
{
    ASSERT_EQ(Application, nullptr);
    TButton button(nullptr);
    int clicks = 0;
    button.OnClick = [&](TObject *) {
        ++clicks;
        throw EFOpenError("Cannot open file /opt/roomplan/AddPc.bmp");
    };
    auto *widget = static_cast<QAbstractButton *>(NativeOf(button).widget());
    {
        LogRecorder log;
        widget->click();
        GuardEvent([] { throw EAbort("Operation aborted"); });
        widget->click();
        EXPECT_EQ(log.messages, std::vector<std::string>(2, "roomplan.errors warning: Cannot open file "
                                                            "/opt/roomplan/AddPc.bmp."))
            << "each error once, and EAbort silent";
    }
    EXPECT_EQ(clicks, 2);

    // Turned off as a user turns it off.
    QLoggingCategory::setFilterRules(QStringLiteral("roomplan.errors.warning=false"));
    {
        LogRecorder log;
        widget->click();
        EXPECT_TRUE(log.messages.empty());
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(clicks, 3);
}

// Pointer capture --------------------------------------------------------

// A marker on a panel on a shown form, pressed with the left button: the
// marker holds the capture and, as a drag does, the panel holds the grab.
class ErrorDuringDrag : public ErrorBox {
protected:
    ErrorDuringDrag()
    {
        form.SetBounds(50, 40, 400, 300);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(20, 10, 200, 100);
        marker = new TImage(&form);
        marker->SetParent(panel);
        marker->SetBounds(30, 20, 32, 32);
        form.Show();

        marker->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) {
            events.push_back("down");
            SetCapture(panel->Handle());
        };
        marker->OnMouseUp = [this](TObject *sender, TMouseButton button, TShiftState, int x, int y) {
            EXPECT_EQ(sender, marker);
            EXPECT_EQ(button, mbLeft);
            events.push_back("up " + IntToStr(x) + "," + IntToStr(y));
        };
        ApplicationTesting::SetMessageBoxPresenter(app, [this](const String &, const String &text) {
            events.push_back("box " + text);
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(GetCaptureControl(), nullptr);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        });
    }

    void Deliver(MouseInput::Kind kind, int x, int y)
    {
        const TPoint origin = marker->ScreenOrigin();
        MouseInput input{kind, mbLeft, TShiftState{ssLeft}, TPoint{origin.X + x, origin.Y + y}};
        if (kind == MouseInput::Release)
            input.shift = {};
        GuardEvent([&] { DeliverMouse(panel, input); });
    }

    void Press()
    {
        Deliver(MouseInput::Press, 5, 6);
        ASSERT_EQ(GetCaptureControl(), marker);
        ASSERT_EQ(GetCapture(), panel);
        ASSERT_EQ(QWidget::mouseGrabber(), NativeOf(*panel).widget());
    }

    TForm form{nullptr};
    TPanel *panel = nullptr;
    TImage *marker = nullptr;
    std::vector<String> events;
};

TEST_F(ErrorDuringDrag, CaptureEndsWithAReleaseBeforeTheBox)
{
    Press();
    marker->OnMouseMove = [](TObject *, TShiftState, int, int) { throw Exception("Cannot open file AddPc.bmp"); };
    Deliver(MouseInput::Move, 40, 50);
    // The release comes where the pointer was last seen.
    EXPECT_EQ(events, (std::vector<String>{"down", "up 40,50", "box Cannot open file AddPc.bmp."}));
}

TEST_F(ErrorDuringDrag, AbortReleasesTheCaptureWithoutABox)
{
    Press();
    marker->OnMouseMove = [](TObject *, TShiftState, int, int) { throw EAbort(""); };
    Deliver(MouseInput::Move, -3, 7);
    EXPECT_EQ(events, (std::vector<String>{"down", "up -3,7"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ErrorDuringDrag, ErrorFromTheForcedReleaseIsShownAfterTheFirst)
{
    Press();
    marker->OnMouseMove = [](TObject *, TShiftState, int, int) { throw Exception("first"); };
    marker->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) {
        events.push_back("up");
        throw Exception("from the release");
    };
    Deliver(MouseInput::Move, 1, 1);
    EXPECT_EQ(events, (std::vector<String>{"down", "up", "box first.", "box from the release."}));
}

TEST_F(ErrorDuringDrag, LaterPointerEventsFindNoCapture)
{
    Press();
    marker->OnMouseMove = [](TObject *, TShiftState, int, int) { throw Exception("x"); };
    Deliver(MouseInput::Move, 1, 1);
    events.clear();
    marker->OnMouseMove = nullptr;
    // The button's real release, after the box: no second release for the
    // marker, since it no longer holds the capture and the pointer is
    // elsewhere.
    Deliver(MouseInput::Release, 500, 500);
    EXPECT_TRUE(events.empty());
}

TEST_F(ErrorDuringDrag, StartupErrorLeavesTheCaptureAlone)
{
    Press();
    ApplicationTesting::SetMessageBoxPresenter(app, [this](const String &, const String &text) { events.push_back("box " + text); });
    app.ShowStartupError(std::make_exception_ptr(Exception("late")));
    EXPECT_EQ(events, (std::vector<String>{"down", "box late."}));
    EXPECT_EQ(GetCaptureControl(), marker);
    EXPECT_EQ(GetCapture(), panel);
}

// The real box -----------------------------------------------------------

class RealErrorBox : public ::testing::Test {
protected:
    RealErrorBox()
    {
        app.Initialize();
    }

    ProgramFileOverride programFile{"/opt/Room.Plan/ROOMPLAN.EXE"};
    TApplication app;
};

TEST_F(RealErrorBox, StopIconOneOkButtonModalToTheWholeProgram)
{
    ModalAnswerer answerer([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), kTitle);
        EXPECT_EQ(box->text().toStdString(), "Cannot open file /opt/\xE9\x9B\xBB\xE8\x85\xA6/AddPc.bmp.");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton *ok = box->buttons().front();
        EXPECT_EQ(box->standardButton(ok), QMessageBox::Ok);
        ok->click();
    });
    GuardEvent([] { throw EFOpenError("Cannot open file /opt/\xE9\x9B\xBB\xE8\x85\xA6/AddPc.bmp"); });
    EXPECT_EQ(answerer.Answered(), 1);
}

TEST_F(RealErrorBox, EmptyMessageGivesABoxWithNoText)
{
    ModalAnswerer answerer([](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), kTitle);
        EXPECT_TRUE(box->text().isEmpty());
        box->close();
    });
    app.ShowStartupError(std::make_exception_ptr(42));
    EXPECT_EQ(answerer.Answered(), 1);
}

TEST_F(RealErrorBox, ActiveWindowAndFocusComeBackAfterTheBox)
{
    TForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    auto *first = new TButton(&form);
    first->SetParent(&form);
    first->TabOrder = 0;
    auto *second = new TButton(&form);
    second->SetParent(&form);
    second->SetLeft(100);
    second->TabOrder = 1;
    form.Show();
    QWidget *window = NativeOf(form).widget();
    window->activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000))
        GTEST_SKIP() << "this window system does not activate windows";
    NativeOf(*second).widget()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), NativeOf(*second).widget());

    ModalAnswerer answerer([](QWidget *modal) {
        EXPECT_EQ(QApplication::activeModalWidget(), modal);
        modal->close();
    });
    GuardEvent([] { throw Exception("x"); });
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
    EXPECT_EQ(QApplication::focusWidget(), NativeOf(*second).widget());
}

} // namespace
