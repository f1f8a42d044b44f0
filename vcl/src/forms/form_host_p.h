#pragma once
// What the forms tell the object that holds them, the application, which
// installs itself here: the forms know of no application.

class TForm;

class FormHost {
public:
    // The form whose closing ends the program, or null.
    virtual TForm *MainForm() const noexcept = 0;
    // The main form was closed: the program is to end.
    virtual void MainFormClosed() = 0;
    // A form's destructor has begun.
    virtual void FormDestroyed(TForm &form) noexcept = 0;

protected:
    ~FormHost() = default;
};

// Makes `host` the one the forms tell, or none for null.
void InstallFormHost(FormHost *host) noexcept;
// Takes `host` away if it is the one installed.
void RemoveFormHost(const FormHost *host) noexcept;
// The installed host, or null.
FormHost *CurrentFormHost() noexcept;
