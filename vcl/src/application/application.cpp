// The application object.
//
//   Start-up       the object, the window system connection, the icon
//   The main form  made, shown, its event loop run, destroyed
//   The error box  what error_reporting.cpp shows, and how

#include "vcl/application.h"

#include "controls/accessibility_p.h"
#include "application/application_p.h"
#include "vcl/controls.h"
#include "controls/controls_p.h"
#include "controls/error_reporting_p.h"
#include "vcl/forms.h"
#include "vcl/mouse_capture.h"
#include "controls/native_widget_p.h"
#include "platform/font_substitutes_p.h"
#include "platform/resources_p.h"
#include "platform/hide_after_last_frame_p.h"
#include "platform/platform_choice_p.h"

#include "layout/ascii.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <link.h>
#include <utility>
#include <unistd.h>

TApplication *Application = nullptr;

struct TApplication::Native {
    // Only when Initialize started it: a program's own QApplication (that of
    // the tests) is left to the program.
    std::unique_ptr<QApplication> qtApplication;
    // Qt keeps a reference to the argument count and list.
    String programName;
    int argc = 1;
    char *argv[2] = {nullptr, nullptr};
    // Goes before the QApplication, taking what was queued and connected
    // for the application with it.
    std::unique_ptr<ApplicationContext> context = std::make_unique<ApplicationContext>();
    bool stateWatched = false;
};

ApplicationContext *CurrentApplicationContext() noexcept
{
    return Application && Application->native_ ? Application->native_->context.get() : nullptr;
}

bool form_storage::IsStaticVariable(const void *address) noexcept
{
    // The writable segments that the loader mapped for each object hold its
    // data and bss, and nothing else; stacks and the heap lie outside them.
    struct Search {
        std::uintptr_t address;
        bool found = false;
    } search{reinterpret_cast<std::uintptr_t>(address)};
    ::dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &search = *static_cast<Search *>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0)
                    continue;
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (search.address >= start && search.address - start < segment.p_memsz)
                    search.found = true;
            }
            return search.found ? 1 : 0;
        },
        &search);
    return search.found;
}

namespace {

String OwnExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? String(buffer, std::size_t(length)) : String();
}

} // namespace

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

TApplication::TApplication() : TComponent(nullptr), native_(std::make_unique<Native>())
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
    native_.reset();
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
        native_->programName = exeName_;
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

void TApplication::AdoptForm(TForm *form, std::function<void()> forget)
{
    if (forget)
        formReferences_.push_back({form, std::move(forget)});
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::FormGone(TForm *form) noexcept
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
    const auto gone = std::find_if(formReferences_.begin(), formReferences_.end(),
                                   [form](const FormReference &entry) { return entry.form == form; });
    if (gone != formReferences_.end()) {
        const std::function<void()> forget = std::move(gone->forget);
        formReferences_.erase(gone);
        forget();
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
    if (!terminated_)
        QApplication::exec();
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
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// The error box

QWidget *DialogParent() noexcept
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    TForm *main = Application ? Application->MainForm() : nullptr;
    if (!main || !main->HandleAllocated())
        return nullptr;
    QWidget *window = NativeOf(*main).widget();
    return window->isVisible() ? window : nullptr;
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    ReportHandlerError(std::move(error));
}

void TApplication::ShowStartupError(std::exception_ptr error) noexcept
{
    ReportStartupError(std::move(error));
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
    QPointer<QWidget> active = DialogParent();
    QPointer<QWidget> focus = QApplication::focusWidget();
    LastFrameDialog<QMessageBox> box(QMessageBox::Critical, QString::fromStdString(Title), QString::fromStdString(Text),
                                     QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}
