/*
 * Runs the program's real main window inside the benchmark process and fills it with markers at
 * repeatable places. Open hands out a single shared window, rebuilding it when the request differs
 * or the last run recorded an error. The constructor prepares a temporary folder first, then
 * starts the application, shows the form and adds the markers. The form is reached through the
 * global Form1, so two windows can't exist side by side.
 */
#include "bench_window.h"

#include "controls/controls_p.h"
#include "vcl/images.h"
#include "vcl/labels.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWindow>

#include <functional>
#include <random>
#include <stdexcept>

namespace {

std::unique_ptr<BenchWindow> openWindow;

} // namespace

void SettleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

BenchWindow &BenchWindow::Open(int markers, MarkerKind kind, bool pressTarget)
{
    if (!openWindow || openWindow->markers_ != markers || openWindow->kind_ != kind
        || openWindow->pressTarget_ != pressTarget || !openWindow->errors_.empty()) {
        // The old window must go before the new one is built: its destructor clears Form1, which
        // would otherwise wipe the pointer the new constructor had just set.
        openWindow.reset();
        openWindow.reset(new BenchWindow(markers, kind, pressTarget));
    }
    return *openWindow;
}

void BenchWindow::CloseAll()
{
    // Called while QApplication still exists; left to static destruction, the window would outlive
    // it.
    openWindow.reset();
}

BenchWindow::BenchWindow(int markers, MarkerKind kind, bool pressTarget)
    : markers_(markers), kind_(kind), pressTarget_(pressTarget)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    folder_ = dir_.path().toStdString();
    if (!QFile::copy(MARKER_BITMAP, QString::fromStdString(folder_ + "/AddPc.bmp")))
        throw std::runtime_error("cannot copy the marker bitmap");

    // Set before the form is created, because the form's constructor already derives its layout
    // file from the program's path.
    programFile_.emplace(folder_ + "/roomplan");
    application_ = std::make_unique<TApplication>();
    application_->Initialize();
    ApplicationTesting::SetMessageBoxPresenter(*application_,
        [this](const String &title, const String &text) { errors_.push_back(title + ": " + text); });
    application_->CreateForm(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Handle()))
        throw std::runtime_error("the main window was not shown");

    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> x(0, kAreaWidth - 1);
    std::uniform_int_distribution<int> y(0, kAreaHeight - 1);
    // The target takes one place of the total: 1000 markers with a target means 999 random ones
    // plus it.
    const int spread = pressTarget ? markers - 1 : markers;
    for (int i = 0; i < spread; ++i) {
        // Drawn in its own statement, since the evaluation order of call arguments is unspecified
        // and x and y share one generator.
        const int left = x(random);
        AddMarker(i, left, y(random));
    }
    if (pressTarget && markers > 0)
        AddMarker(markers - 1, kTargetLeft, kTargetTop);
    SettleEvents();
}

// The steps with which the program itself makes a marker.
void BenchWindow::AddMarker(int index, int left, int top)
{
    TForm1 &form = Form();
    auto *marker = new TImage(&form);
    marker->SetParent(&form);
    if (kind_ == MarkerKind::Added)
        marker->SetName("PC" + std::to_string(index));
    marker->SetWidth(32);
    marker->SetHeight(32);
    marker->SetLeft(left);
    marker->SetTop(top);
    marker->LoadPicture(folder_ + "/AddPc.bmp");
    marker->SetStretch(true);
    marker->OnMouseDown = std::bind_front(&TForm1::Image1MouseDown, &form);
    marker->OnMouseMove = std::bind_front(&TForm1::Image1MouseMove, &form);
    marker->OnMouseUp = std::bind_front(&TForm1::Image1MouseUp, &form);
    if (kind_ == MarkerKind::Added) {
        auto *label = new TLabel(&form);
        label->SetParent(&form);
        label->SetName(marker->Name() + "Label");
        label->SetLeft(left);
        label->SetTop(top + 32);
        label->SetCaption(marker->Name());
    }
}

void BenchWindow::ResetTarget()
{
    // Searches from the end, where the topmost controls are, skipping windowed ones such as the
    // buttons and the drag frame.
    for (int i = Form().ControlCount() - 1; i >= 0; --i)
        if (TControl *control = Form().Controls(i); !control->IsWindowed()) {
            control->SetLeft(kTargetLeft);
            control->SetTop(kTargetTop);
            break;
        }
    SettleEvents();
}

BenchWindow::~BenchWindow()
{
    // Destroyed explicitly while errors_ still exists, as the message presenter writes to it and
    // members declared later are destroyed first.
    application_.reset();
    Form1 = nullptr;
}

QWindow *BenchWindow::Handle() const
{
    return NativeOf(Form()).widget()->windowHandle();
}

void BenchWindow::WriteLayoutFile(const std::string &bytes) const
{
    QFile file(QString::fromStdString(LayoutFile()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw std::runtime_error("cannot write the layout file");
}

int BenchWindow::MarkerCount() const
{
    int count = 0;
    for (int i = 0; i < Form().ControlCount(); ++i) {
        TControl *control = Form().Controls(i);
        // A label passes this test too, so 10000 Added markers count as 20000.
        if (control != Form().Image1 && !control->IsWindowed())
            ++count;
    }
    return count;
}
