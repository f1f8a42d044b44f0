#pragma once
// The application object: start-up, the event loop, the error box and
// shutdown.

#include "vcl/components.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class ApplicationContext;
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
    // form takes itself out of the application.
    //
    // `Reference` is set to null again when the form is destroyed, by
    // whoever destroys it, only when it is a variable of static storage
    // duration (a global, where programs keep their forms), which outlives
    // every form. Any other variable (a local, a member) is written during
    // the call alone: the application keeps no address of it.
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

    // An error that escaped an event handler, reported as the toolkit
    // reports those of its own events: the capture cancelled, silence for
    // EAbort, the box for anything else.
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

    // `forget`, when set, clears the form's reference once the form is gone.
    void AdoptForm(TForm *form, std::function<void()> forget);
    // Called by every form's destructor.
    void FormGone(TForm *form) noexcept;
    friend class TForm;

    struct FormReference {
        TForm *form;
        std::function<void()> forget;
    };

    String exeName_;
    String title_;
    TForm *mainForm_ = nullptr;
    std::vector<FormReference> formReferences_;
    int showCommand_ = SW_SHOWNORMAL;
    bool terminated_ = false;
    MessageBoxPresenter presenter_;
    // The window system connection and what Qt keeps of the application.
    struct Native;
    std::unique_ptr<Native> native_;

    friend ApplicationContext *CurrentApplicationContext() noexcept;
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

// Whether the variable at `address` has static storage duration: it lies in
// the data of the program or of a library it loaded, not on a stack or the
// heap.
bool IsStaticVariable(const void *address) noexcept;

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
    try {
        Reference = ::new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        form_storage::Free<T>(memory);
        throw;
    }
    std::function<void()> forget;
    if (form_storage::IsStaticVariable(&Reference)) {
        forget = [&Reference, form = Reference] {
            if (Reference == form)
                Reference = nullptr;
        };
    }
    AdoptForm(Reference, std::move(forget));
}
