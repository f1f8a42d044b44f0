// The application object.
//
//   Start-up       the object, the window system connection, the icon
//   The main form  made, shown, its event loop run, destroyed

#include "vcl/application.h"

#include "application/application_native_p.h"
#include "base/program_file_p.h"
#include "controls/accessibility_p.h"
#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "controls/native_widget_p.h"
#include "forms/form_host_p.h"
#include "platform/font_substitutes_p.h"
#include "platform/hide_after_last_frame_p.h"
#include "platform/platform_choice_p.h"
#include "platform/resources_p.h"
#include "vcl/forms.h"
#include "vcl/mouse_capture.h"

#include "layout/ascii.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

TApplication *Application = nullptr;

String ApplicationTitleFromPath(const String &path)
{
    const auto slash = path.find_last_of('/');
    String name = slash == String::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.size() > 1)
        name = name.front() + layout::AsciiLowered(std::string_view(name).substr(1));
    return name;
}

// ---------------------------------------------------------------------------
// Start-up

TApplication::Native::Native(TApplication &application) : application(application)
{
    InstallFormHost(this);
    InstallErrorPresenter(this);
}

TApplication::Native::~Native()
{
    RemoveErrorPresenter(this);
    RemoveFormHost(this);
}

TApplication::TApplication() : TComponent(nullptr)
{
    Q_ASSERT_X(!Application, "TApplication", "one application object per process");
    Application = this;
    native_ = std::make_unique<Native>(*this);
}

TApplication::~TApplication()
{
    // Forms and their widgets go before the window system connection.
    if (mainForm_)
        DestroyMainForm();
    DestroyComponents();
    HidePendingWindowsNow();
    native_.reset();
    if (Application == this)
        Application = nullptr;
}

String TApplication::Title() const
{
    return ApplicationTitleFromPath(ExeName());
}

const String &TApplication::ExeName() const noexcept
{
    return ProgramFile();
}

void TApplication::Initialize()
{
    if (!QApplication::instance()) {
        native_->programName = ExeName();
        native_->argv[0] = native_->programName.data();
        ChooseWindowSystem();
        native_->qtApplication = std::make_unique<QApplication>(native_->argc, native_->argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    // A program that loses the pointer and keyboard to another one while a
    // button is held never sees that button's release: end the capture then.
    if (!native_->stateWatched) {
        native_->stateWatched = true;
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, native_->context.get(),
                         [](Qt::ApplicationState state) {
                             if (state != Qt::ApplicationActive && (GetCapture() || GetCaptureControl()))
                                 GuardEvent([] { CancelCapture(); });
                         });
    }
    QApplication::setApplicationDisplayName(QString());
    InstallPlatformFontSubstitutes();
}

void TApplication::SetIcon(const String &ResourceName)
{
    Q_ASSERT_X(QApplication::instance(), "TApplication::SetIcon", "Initialize first");
    // Read as PNG and nothing else: guessing the format would load every
    // image plugin at start-up.
    QImageReader reader(ResourcePath(ResourceName), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    if (icon.isNull())
        throw EFOpenError("Cannot open file " + ResourceName);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

// ---------------------------------------------------------------------------
// The main form

void TApplication::AdoptForm(TForm *form)
{
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::FormGone(TForm &form) noexcept
{
    if (mainForm_ != &form)
        return;
    mainForm_ = nullptr;
    // The program ends with its main form, however the form went.
    if (running_) {
        terminated_ = true;
        QCoreApplication::quit();
    }
}

void TApplication::ShowMainForm()
{
    switch (showCommand_) {
    case SW_SHOWMAXIMIZED: mainForm_->SetWindowState(wsMaximized); break;
    case SW_SHOWMINNOACTIVE: mainForm_->SetWindowState(wsMinimized); break;
    default: break;
    }
    mainForm_->Show();
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    // A failure while showing the main window belongs to start-up: the main
    // form is destroyed and the error leaves Run for start-up's guard.
    try {
        ShowMainForm();
    } catch (...) {
        DestroyMainForm();
        throw;
    }
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    if (mainForm_)
        DestroyMainForm();
}

void TApplication::DestroyMainForm()
{
    TForm *form = mainForm_;
    GuardEvent([&] { form->DoDestroy(); });
    // The form takes itself out of the application as it goes: FormGone.
    delete form;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Where hiding waits for the window's last frame, the main window leaves
    // the screen from the event loop (hide_after_last_frame_p.h), and the
    // loop ends once it has; elsewhere the window goes as the form is
    // destroyed.
    if (HidingWaitsHere() && mainForm_ && mainForm_->HandleAllocated())
        HideAfterLastFrame(NativeOf(*mainForm_).widget());
    AfterPendingHides([] { QCoreApplication::quit(); });
}
