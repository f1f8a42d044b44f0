// Errors reported at the level they belong to. A control that fails to
// paint is reported once the paint has ended, from the event loop: no
// handler runs and no box opens while a painter is at work. A failure while
// the main window is being shown is start-up's: it leaves Run, and start-up's
// guard shows it, EAbort too, instead of the event loop running without a
// window.
#include "application/application_testing_p.h"
#include "base/program_file_p.h"
#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "painting/canvas_p.h"
#include "settle.h"
#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/mouse_capture.h"
#include "vcl/panels.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A drawn control that cannot draw itself. It remembers what it was drawn
// on, to tell later whether a painter was still at work there.
class BrokenPicture : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    void Paint(TCanvas &canvas) override
    {
        ++paints;
        device = canvas.Painter().device();
        throw EInvalidGraphic("Cannot draw the picture");
    }

    int paints = 0;
    QPaintDevice *device = nullptr;
};

// A marker held in a drag on a panel of a shown form, as the program holds
// one: the marker has the capture, the panel the grab, and the marker's
// release handler takes it back to the form. Under it all on the form lies
// a control that cannot draw.
class PaintFailure : public ::testing::Test {
protected:
    PaintFailure()
    {
        app.Initialize();
        ApplicationTesting::SetMessageBoxPresenter(app, [this](const String &, const String &text) {
            events.push_back("box " + text);
            if (broken->device && broken->device->paintingActive())
                events.push_back("while painting");
        });
        form.SetBounds(50, 40, 400, 300);
        broken = new BrokenPicture(&form);
        broken->SetParent(&form);
        broken->SetBounds(0, 0, 400, 300);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(200, 150, 100, 80);
        marker = new TImage(&form);
        marker->SetParent(panel);
        marker->SetBounds(10, 10, 32, 32);
        marker->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { SetCapture(panel->Handle()); };
        marker->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) {
            events.push_back("release");
            if (broken->device && broken->device->paintingActive())
                events.push_back("while painting");
            ReleaseCapture();
            marker->SetParent(&form);
        };
    }

    // Shows the form and lets it paint, which fails once; that report is
    // taken out of the way.
    void ShowForm()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(NativeOf(form).widget()->windowHandle()));
        Settle();
        ASSERT_GT(broken->paints, 0);
        events.clear();
    }

    void Press()
    {
        const TPoint origin = marker->ScreenOrigin();
        GuardEvent([&] { DeliverMouse(panel, {MouseInput::Press, mbLeft, TShiftState{ssLeft}, {origin.X + 5, origin.Y + 5}}); });
        ASSERT_EQ(GetCaptureControl(), marker);
        ASSERT_EQ(GetCapture(), panel);
    }

    ProgramFileOverride programFile{"/opt/roomplan/roomplan"};
    TApplication app;
    TForm form{nullptr};
    BrokenPicture *broken = nullptr;
    TPanel *panel = nullptr;
    TImage *marker = nullptr;
    std::vector<String> events;
};

TEST_F(PaintFailure, IsReportedOnceAfterThePaintHasEnded)
{
    ShowForm();
    Press();
    // Two separate areas of the failing control in one paint.
    form.InvalidateClientRect(0, 0, 20, 20);
    form.InvalidateClientRect(300, 250, 20, 20);
    QWidget *surface = NativeOf(form).clientWidget();
    surface->repaint();
    EXPECT_TRUE(events.empty()) << "nothing runs and nothing is shown inside the paint";
    EXPECT_EQ(GetCaptureControl(), marker);
    EXPECT_EQ(marker->Parent(), panel);
    Settle();
    // Then as an error from an event: the capture is taken away (the
    // marker's release runs) and the box is shown.
    EXPECT_EQ(events, (std::vector<String>{"release", "box Cannot draw the picture."}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(marker->Parent(), &form);
}

TEST_F(PaintFailure, PaintsThatFailAgainBeforeTheReportAreTheSameFailure)
{
    ShowForm();
    for (int i = 0; i < 3; ++i) {
        form.InvalidateClient();
        NativeOf(form).clientWidget()->repaint();
    }
    Settle();
    EXPECT_EQ(events, std::vector<String>{"box Cannot draw the picture."});
    // A later failure is a new one.
    events.clear();
    form.InvalidateClient();
    Settle();
    EXPECT_EQ(events, std::vector<String>{"box Cannot draw the picture."});
}

TEST_F(PaintFailure, WhatFailedIsNotDrawnAgainUntilItChanges)
{
    panel->Hide();
    ShowForm();
    const int paints = broken->paints;
    // Shown again from what was drawn, as when a window moves off it.
    NativeOf(form).clientWidget()->update();
    Settle();
    EXPECT_EQ(broken->paints, paints);
    EXPECT_TRUE(events.empty());
    broken->Invalidate();
    Settle();
    EXPECT_EQ(broken->paints, paints + 1);
    EXPECT_EQ(events, std::vector<String>{"box Cannot draw the picture."});
}

// Start-up ---------------------------------------------------------------

// A main window that fails as it is shown.
class FailingMainForm : public TForm {
public:
    explicit FailingMainForm(TComponent *owner) : TForm(owner) {}

    static inline std::function<void()> failure;

protected:
    void VisibleChanged() override
    {
        if (Visible())
            failure();
        TForm::VisibleChanged();
    }
};

struct ShowFailure {
    const char *name;
    std::function<void()> raise;
    String shown;
};

void PrintTo(const ShowFailure &f, std::ostream *os)
{
    *os << f.name;
}

const ShowFailure kShowFailures[] = {
    {"Error", [] { throw Exception("Out of system resources"); }, "Out of system resources."},
    {"Abort", [] { throw EAbort("Operation aborted"); }, "Operation aborted."},
    {"NotAnError", [] { throw 42; }, ""},
};

class MainWindowShowFailure : public ::testing::TestWithParam<ShowFailure> {};

TEST_P(MainWindowShowFailure, LeavesRunForStartUpsGuardWithTheFormDestroyed)
{
    const ProgramFileOverride programFile("/opt/roomplan/roomplan");
    TApplication app;
    app.Initialize();
    std::vector<String> boxes;
    ApplicationTesting::SetMessageBoxPresenter(app, [&](const String &, const String &text) { boxes.push_back(text); });
    FailingMainForm::failure = GetParam().raise;
    FailingMainForm *form = nullptr;
    app.CreateForm(form);
    int destroyed = 0;
    form->OnDestroy = [&](TObject *) { ++destroyed; };

    // Should the event loop run, it is ended at once.
    bool loopRan = false;
    QTimer loopProbe;
    loopProbe.setSingleShot(true);
    QObject::connect(&loopProbe, &QTimer::timeout, [&] {
        loopRan = true;
        app.Terminate();
    });
    loopProbe.start(0);

    // As the program's entry point runs it.
    try {
        app.Run();
    } catch (...) {
        app.ShowStartupError(std::current_exception());
    }
    EXPECT_FALSE(loopRan) << "no event loop without the main window";
    EXPECT_EQ(boxes, std::vector<String>{GetParam().shown});
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(app.MainForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Failures, MainWindowShowFailure, ::testing::ValuesIn(kShowFailures),
                         [](const ::testing::TestParamInfo<ShowFailure> &info) { return info.param.name; });

} // namespace
