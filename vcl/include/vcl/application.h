#pragma once
// The application object: start-up, the event loop, the error box and
// shutdown.

#include "vcl/components.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>

class TForm;

// Show commands with which a program can be launched.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWMINNOACTIVE = 7;

class TApplication : public TComponent {
public:
    // The global `Application` points to the object while it lives.
    TApplication();
    ~TApplication() override;

    // Starts the window system connection. Qt sees no command-line options.
    void Initialize();
    // The program icon, shown in the title bar of every window that has no
    // icon of its own: a PNG resource carried in the program (resources.h).
    // EFOpenError when there is none, or it is no PNG image.
    void SetIcon(const String &ResourceName);

    // Allocates a T, stores its address in `Reference` and only then runs
    // its constructor, which may already reach it through `Reference`. The
    // storage is allocated as `new T` would allocate it (so `delete` frees
    // it), and is not cleared first: members start as their own initialisers
    // say. If the constructor fails, `Reference` is null again and the error
    // passes on. The first form made becomes the main form. The application
    // owns the form, but the program may free it earlier; either way the
    // form takes itself out of the application. The application keeps no
    // address of `Reference`: nothing writes it once the call has returned.
    template <class T>
    void CreateForm(T *&Reference);

    // Shows the main form by the show command, runs the event loop until the
    // main form closes or goes, then destroys the main form. What fails while
    // the main form is shown destroys it and passes on, to start-up's guard.
    void Run();
    // Ends the event loop, once the main form has left the screen.
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // Derived from the name of the program's file: ApplicationTitleFromPath.
    String Title() const;
    // The full path of the program's own file, symbolic links resolved.
    const String &ExeName() const noexcept;
    TForm *MainForm() const noexcept { return mainForm_; }

    int ShowCommand() const noexcept { return showCommand_; }
    void SetShowCommand(int Value) noexcept { showCommand_ = Value; }

    // The error box: the message with the period rule, the title, the stop
    // icon, OK.
    void ShowException(const Exception &E);
    // What escapes start-up: every error is shown, EAbort too, and anything
    // else as an error with an empty message.
    void ShowStartupError(std::exception_ptr error) noexcept;

private:
    // The box for thrown objects that are not errors.
    void ShowApplicationError(const String &Text);
    void ShowMessageBox(const String &Title, const String &Text);
    void ShowMainForm();
    void DestroyMainForm();
    void AdoptForm(TForm *form);
    // Every form's destructor tells the application.
    void FormGone(TForm &form) noexcept;

    TForm *mainForm_ = nullptr;
    int showCommand_ = SW_SHOWNORMAL;
    bool terminated_ = false;
    bool running_ = false;
    // The window system connection, what Qt keeps of the application, and
    // the application's side of what the toolkit tells it.
    struct Native;
    std::unique_ptr<Native> native_;
    // What the toolkit's tests change on an application (application_testing_p.h).
    friend class ApplicationTesting;
};

extern TApplication *Application;

// The title of a program file: its name without folder, cut at the first
// dot, the first byte kept and the rest in lower case (ASCII letters).
String ApplicationTitleFromPath(const String &path);

namespace form_storage {

// Storage for a T from the allocation function that `new T` calls, for a
// class without allocation functions of its own: the aligned form for an
// over-aligned class. `delete` frees it by the matching form.
template <class T>
void *Allocate()
{
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(sizeof(T), std::align_val_t{alignof(T)});
    else
        return ::operator new(sizeof(T));
}

// Frees what Allocate gave, for a constructor that failed. The unsized
// forms: every compiler declares them (Clang 14 has no sized deallocation
// unless asked for it), and they free storage of any size.
template <class T>
void Free(void *memory) noexcept
{
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(memory, std::align_val_t{alignof(T)});
    else
        ::operator delete(memory);
}

template <class T>
concept HasOwnAllocation = requires { T::operator new(sizeof(T)); }
    || requires { T::operator new(sizeof(T), std::align_val_t{alignof(T)}); };

} // namespace form_storage

template <class T>
void TApplication::CreateForm(T *&Reference)
{
    static_assert(!form_storage::HasOwnAllocation<T>,
                  "CreateForm allocates as the global operator new does; a form class cannot bring its own");
    void *memory = form_storage::Allocate<T>();
    Reference = static_cast<T *>(memory);
    T *form = nullptr;
    try {
        form = ::new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        form_storage::Free<T>(memory);
        throw;
    }
    Reference = form;
    AdoptForm(form);
}
