// An application leaves nothing behind that outlives it: the reports it
// has queued and the connections it has made go with it, so that neither
// reaches a later application, nor the program once there is none.
#include "application/application_testing_p.h"
#include "controls/controls_p.h"
#include "controls/mouse_capture_p.h"
#include "controls/native_widget_p.h"
#include "settle.h"
#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/mouse_capture.h"
#include "vcl/panels.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace {

class BrokenPicture : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    void Paint(TCanvas &) override { throw EInvalidGraphic("Cannot draw the picture"); }
};

// Paints a window whose one control cannot draw itself; the report of that
// failure waits for the event loop, which has not run since.
void FailOnePaint()
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    auto *broken = new BrokenPicture(&form);
    broken->SetParent(&form);
    broken->SetBounds(0, 0, 100, 80);
    NativeOf(form).clientWidget()->grab();
}

TEST(PaintFailureReport, GoesWithItsApplicationAndNotToOneInTheSamePlace)
{
    std::vector<String> boxes;
    alignas(TApplication) std::byte storage[sizeof(TApplication)];
    auto *first = new (storage) TApplication;
    ApplicationTesting::SetMessageBoxPresenter(*first, [&](const String &, const String &text) { boxes.push_back("first " + text); });
    FailOnePaint();
    first->~TApplication();

    auto *second = new (storage) TApplication;
    ApplicationTesting::SetMessageBoxPresenter(*second, [&](const String &, const String &text) { boxes.push_back("second " + text); });
    Settle();
    EXPECT_TRUE(boxes.empty()) << "the report of a window of the application that is gone";
    FailOnePaint();
    Settle();
    EXPECT_EQ(boxes, std::vector<String>{"second Cannot draw the picture."});
    second->~TApplication();
}

TEST(PaintFailureReport, OneLeftWaitingByAGoneApplicationHoldsUpNoLaterOne)
{
    auto first = std::make_unique<TApplication>();
    FailOnePaint();
    first.reset();

    TApplication second;
    std::vector<String> boxes;
    ApplicationTesting::SetMessageBoxPresenter(second, [&](const String &, const String &text) { boxes.push_back(text); });
    FailOnePaint();
    Settle();
    EXPECT_EQ(boxes, std::vector<String>{"Cannot draw the picture."});
}

// A drawn control on a panel, pressed so that it holds the capture. A
// program that goes inactive ends that capture with a release.
class HeldControl {
public:
    HeldControl()
    {
        panel_.SetBounds(0, 0, 100, 100);
        image_->SetParent(&panel_);
        image_->SetBounds(10, 10, 32, 32);
        image_->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) {
            ++releases;
            if (pressAgain)
                Press();
        };
    }
    ~HeldControl()
    {
        pressAgain = false;
        CancelCapture();
    }

    void Press()
    {
        const TPoint at = image_->ScreenOrigin();
        DeliverMouse(&panel_, {MouseInput::Press, mbLeft, TShiftState{ssLeft}, {at.X + 1, at.Y + 1}});
        ASSERT_EQ(GetCaptureControl(), image_);
    }

    int releases = 0;
    // Each release takes the capture again, so that every ending is seen.
    bool pressAgain = false;

private:
    TPanel panel_{nullptr};
    TImage *image_ = new TImage(&panel_);
};

TEST(ApplicationStateChange, EndsTheCaptureOnceHoweverOftenTheApplicationStarted)
{
    TApplication app;
    app.Initialize();
    app.Initialize();
    HeldControl held;
    held.pressAgain = true;
    held.Press();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(held.releases, 1);
}

TEST(ApplicationStateChange, ReachesNothingOnceTheApplicationIsGone)
{
    {
        TApplication app;
        app.Initialize();
    }
    HeldControl held;
    held.Press();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(held.releases, 0) << "the capture is the program's own, not the gone application's";
}

} // namespace
