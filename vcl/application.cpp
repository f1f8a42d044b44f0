/*
 * Runs a Qt program from its first connection to the window system to its teardown, and turns
 * escaped exceptions into message boxes. The constructor publishes the global pointer, Initialize
 * brings up Qt, CreateForm hands the first finished form to AdoptMainForm, and Run shows that
 * form, loops and destroys it. Errors thrown in event handlers arrive through GuardEvent at
 * HandleException, while start-up errors go to ShowStartupError; both end in ShowMessageBox.
 */
#include "vcl/application.h"

#include "vcl/accessibility.h"
#include "vcl/controls.h"
#include "vcl/forms.h"
#include "vcl/mouse_capture.h"
#include "vcl/platform_fonts.h"
#include "vcl/resources.h"

#include "layout/ascii.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QMessageBox>
#include <QPointer>

#include <climits>
#include <unistd.h>

// GuardEvent dereferences this without a check, so the object must outlive every guarded handler.
TApplication *Application = nullptr;

namespace {

String OwnExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // failure (-1) gives an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? String(buffer, std::size_t(length)) : String();
}

} // namespace

String ApplicationTitleFromPath(const String &path)
{
    const auto slash = path.find_last_of('/');
    String name = slash == String::npos ? path : path.substr(slash + 1);
    // "/opt/MyTool.v2.bin" becomes "MyTool" here and "Mytool" below; a name that starts with a dot
    // becomes empty.
    name = name.substr(0, name.find('.'));
    if (name.size() > 1)
        name = name.front() + layout::AsciiLowered(std::string_view(name).substr(1));
    return name;
}

String ErrorBoxText(const String &message)
{
    // The cast makes UTF-8 bytes above 127 compare as greater than "." and so gain a period.
    // "Done" becomes "Done.", "Stop!" stays as it is, and "Sure?" becomes "Sure?.".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

TApplication::TApplication() : TComponent(nullptr)
{
    Q_ASSERT_X(!Application, "TApplication", "one application object per process");
    Application = this;
    SetExeName(OwnExecutablePath());
}

TApplication::~TApplication()
{
    // Forms and their widgets go before the window system connection.
    if (mainForm_)
        DestroyMainForm();
    DestroyComponents();
    qtApplication_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetExeName(const String &Path)
{
    exeName_ = Path;
    title_ = ApplicationTitleFromPath(Path);
}

void TApplication::Initialize()
{
    if (!QApplication::instance()) {
        // Qt keeps pointing into this copy, so a later SetExeName cannot move the buffer under it.
        qtProgramName_ = exeName_;
        qtArgv_[0] = qtProgramName_.data();
        qtApplication_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
    }
    // Closing windows does not end the loop by itself; Terminate does.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    // A program that loses the pointer and keyboard to another one while a
    // button is held never sees that button's release: end the capture then.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && (GetCapture() || GetCaptureControl()))
            GuardEvent([] { CancelCapture(); });
    });
    // Left unset, the display name falls back to the application name, which Qt may append to
    // window titles.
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

void TApplication::AdoptMainForm(TForm *form)
{
    // CreateForm calls this after the constructor returns, so a form created inside another form's
    // constructor is adopted before the outer one.
    if (!mainForm_)
        mainForm_ = form;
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
    // quit() has no effect before exec() starts, so a Terminate during showing is remembered in
    // the flag; otherwise the loop would run on.
    if (!terminated_)
        QApplication::exec();
    DestroyMainForm();
}

void TApplication::DestroyMainForm()
{
    TForm *form = mainForm_;
    // OnDestroy-time code still finds the form through MainForm(); an error there is shown and the
    // deletion goes ahead.
    GuardEvent([&] { form->DoDestroy(); });
    mainForm_ = nullptr;
    delete form;
}

void TApplication::Terminate()
{
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    // A capture taken away ends a drag; what that ending throws is shown
    // after the error that caused it.
    std::exception_ptr fromCancel;
    try {
        // The capture ends before any modal box opens.
        CancelCapture();
    } catch (...) {
        fromCancel = std::current_exception();
    }
    try {
        // The inner try sorts the error by type; the outer one catches what the box throws, which
        // would otherwise terminate the program at noexcept.
        try {
            std::rethrow_exception(error);
        } catch (const EAbort &) {
        } catch (const Exception &e) {
            ShowException(e);
        } catch (const std::exception &e) {
            ShowApplicationError(e.what());
        } catch (...) {
            ShowApplicationError("An object that is not an error was thrown.");
        }
    } catch (...) {
        // Showing a box failed; there is nowhere left to report that.
    }
    if (fromCancel)
        HandleException(fromCancel);
}

void TApplication::ShowStartupError(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            ShowException(e);
        } catch (...) {
            // Even a std::exception lands here, and its what() text is not shown.
            ShowException(Exception(""));
        }
    } catch (...) {
    }
}

void TApplication::ShowException(const Exception &E)
{
    ShowMessageBox(title_, ErrorBoxText(E.Message()));
}

void TApplication::ShowApplicationError(const String &Text)
{
    ShowMessageBox("Application Error", Text);
}

void TApplication::ShowMessageBox(const String &Title, const String &Text)
{
    if (presenter_) {
        presenter_(Title, Text);
        return;
    }
    // exec() runs a nested event loop that may delete these widgets; QPointer then turns null and
    // the restore below is skipped.
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title), QString::fromStdString(Text),
                    QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}
