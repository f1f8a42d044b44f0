#pragma once
// The application object: start-up, the event loop, the error box and
// shutdown.

#include "vcl/components.h"

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>

class QApplication;
class TForm;

// Show commands with which a program can be launched.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWMINNOACTIVE = 7;

class TApplication : public TComponent {
public:
    // Reads the program's own path and derives the title from it. The
    // global `Application` points to the object while it lives.
    TApplication();
    ~TApplication() override;

    // Starts the window system connection. Qt sees no command-line options.
    void Initialize();

    // Allocates a zero-filled T, stores its address in `Reference` and only
    // then runs its constructor, which may already reach it through
    // `Reference`. (The compiler may drop the zero fill, since a constructor
    // starts a new object: members that must start at zero say so in their
    // own initialisers.) If the constructor fails, `Reference` is null again and
    // the error passes on. The first form made becomes the main form.
    template <class T>
    void CreateForm(T *&Reference);

    // Shows the main form by the show command, runs the event loop until the
    // main form closes, then destroys the main form. What fails while the
    // main form is shown destroys it and passes on, to start-up's guard.
    void Run();
    // Ends the event loop.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    const String &Title() const noexcept { return title_; }
    // The full path of the program's own file, symbolic links resolved.
    const String &ExeName() const noexcept { return exeName_; }
    TForm *MainForm() const noexcept { return mainForm_; }

    int ShowCommand() const noexcept { return showCommand_; }
    void SetShowCommand(int Value) noexcept { showCommand_ = Value; }

    // The error box for an error that escaped an event handler: cancels any
    // pointer capture, stays silent for EAbort, shows anything else.
    void HandleException(std::exception_ptr error) noexcept;
    // The box itself: message with the period rule, the title, stop icon, OK.
    void ShowException(const Exception &E);
    // The box for thrown objects that are not errors.
    void ShowApplicationError(const String &Text);
    // What escapes start-up: every error is shown, EAbort too, and anything
    // else as an error with an empty message.
    void ShowStartupError(std::exception_ptr error) noexcept;

    // Who shows message boxes. Tests put a recorder here; by default a real
    // modal box is shown.
    using MessageBoxPresenter = std::function<void(const String &Title, const String &Text)>;
    void SetMessageBoxPresenter(MessageBoxPresenter presenter) { presenter_ = std::move(presenter); }

    // Tests run the program's code as if it lay elsewhere.
    void SetExeName(const String &Path);

private:
    void ShowMessageBox(const String &Title, const String &Text);
    void ShowMainForm();
    void DestroyMainForm();

    String exeName_;
    String title_;
    TForm *mainForm_ = nullptr;
    int showCommand_ = SW_SHOWNORMAL;
    bool terminated_ = false;
    MessageBoxPresenter presenter_;
    std::unique_ptr<QApplication> qtApplication_;
    // Qt keeps a reference to the argument count and list.
    String qtProgramName_;
    int qtArgc_ = 1;
    char *qtArgv_[2] = {nullptr, nullptr};
    void AdoptMainForm(TForm *form);
};

extern TApplication *Application;

// The title of a program file: its name without folder, cut at the first
// dot, the first byte kept and the rest in lower case (ASCII letters).
String ApplicationTitleFromPath(const String &path);

// A message as the error box shows it: a period is added when the last byte
// is greater than ".".
String ErrorBoxText(const String &message);

// Every event from the window system runs its handlers through this: what
// a handler throws goes to the application's error box.
template <class F>
void GuardEvent(F &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

template <class T>
void TApplication::CreateForm(T *&Reference)
{
    void *memory = ::operator new(sizeof(T));
    std::memset(memory, 0, sizeof(T));
    Reference = static_cast<T *>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    AdoptMainForm(Reference);
}
