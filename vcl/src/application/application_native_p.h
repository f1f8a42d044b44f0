#pragma once
// The application object's side in Qt, and what the layers below tell it
// through the interfaces it installs.

#include "controls/error_reporting_p.h"
#include "forms/form_host_p.h"
#include "vcl/application.h"

#include <QApplication>
#include <QObject>

#include <functional>
#include <memory>

struct TApplication::Native final : FormHost, ErrorPresenter {
    explicit Native(TApplication &application);
    ~Native();

    TForm *MainForm() const noexcept override { return application.mainForm_; }
    void MainFormClosed() override { application.Terminate(); }
    void FormDestroyed(TForm &form) noexcept override { application.FormGone(form); }

    void ShowError(const Exception &error) override { application.ShowException(error); }
    void ShowNonError(const String &text) override { application.ShowApplicationError(text); }

    TApplication &application;
    // Only when Initialize started it: a program's own QApplication (that of
    // the tests) is left to the program.
    std::unique_ptr<QApplication> qtApplication;
    // Qt keeps a reference to the argument count and list.
    String programName;
    int argc = 1;
    char *argv[2] = {nullptr, nullptr};
    // Connections made for the application take this as their context, and
    // go before the QApplication with it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    bool stateWatched = false;
    // Who shows message boxes instead of a real box (application_testing_p.h).
    std::function<void(const String &Title, const String &Text)> presenter;
};
