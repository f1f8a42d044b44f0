#include "controls/error_reporting_p.h"

#include "vcl/mouse_capture.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

// Errors that no presenter shows, as warnings: Qt's message handler writes
// them to standard error unless QT_LOGGING_RULES turns the category off.
Q_LOGGING_CATEGORY(lcErrors, "roomplan.errors", QtWarningMsg)

constexpr char kNotAnError[] = "An object that is not an error was thrown.";

// The installed presenter and what goes with it: the context of its queued
// paint-failure report, which Qt drops with the context, so that a report
// never reaches a later presenter.
struct Installed {
    ErrorPresenter *presenter = nullptr;
    std::unique_ptr<QObject> context;
    // Set while a paint failure waits for its report or its box is open.
    bool paintFailureWaiting = false;
};

Installed &Current()
{
    static Installed installed;
    return installed;
}

void LogError(const String &text) noexcept
{
    try {
        qCWarning(lcErrors).noquote() << QString::fromStdString(text);
    } catch (...) {
        // Nowhere left to report it.
    }
}

// Shows what escaped, silent for EAbort.
void Show(std::exception_ptr error)
{
    ErrorPresenter *presenter = Current().presenter;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAbort &) {
    } catch (const Exception &e) {
        if (presenter)
            presenter->ShowError(e);
        else
            LogError(ErrorBoxText(e.Message()));
    } catch (const std::exception &e) {
        if (presenter)
            presenter->ShowNonError(e.what());
        else
            LogError(e.what());
    } catch (...) {
        if (presenter)
            presenter->ShowNonError(kNotAnError);
        else
            LogError(kNotAnError);
    }
}

} // namespace

String ErrorBoxText(const String &message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void InstallErrorPresenter(ErrorPresenter *presenter) noexcept
{
    Installed &current = Current();
    current.presenter = presenter;
    current.paintFailureWaiting = false;
    current.context.reset();
    if (presenter) {
        try {
            current.context = std::make_unique<QObject>();
        } catch (...) {
            // Paint failures are logged instead.
        }
    }
}

void RemoveErrorPresenter(const ErrorPresenter *presenter) noexcept
{
    if (Current().presenter == presenter)
        InstallErrorPresenter(nullptr);
}

void ReportHandlerError(std::exception_ptr error) noexcept
{
    // A capture taken away ends a drag; what that ending throws is shown
    // after the error that caused it.
    std::exception_ptr fromCancel;
    try {
        CancelCapture();
    } catch (...) {
        fromCancel = std::current_exception();
    }
    try {
        Show(std::move(error));
    } catch (...) {
        // Showing a box failed; there is nowhere left to report that.
    }
    if (fromCancel)
        ReportHandlerError(fromCancel);
}

void ReportPaintFailure(std::exception_ptr failure) noexcept
{
    Installed &current = Current();
    if (!current.presenter || !current.context) {
        // No box to wait for: writing the message runs no handler.
        try {
            Show(std::move(failure));
        } catch (...) {
        }
        return;
    }
    if (current.paintFailureWaiting)
        return;
    current.paintFailureWaiting = true;
    try {
        QObject *context = current.context.get();
        QMetaObject::invokeMethod(
            context,
            [failure = std::move(failure), context = QPointer<QObject>(context)] {
                ReportHandlerError(failure);
                // The presenter may have gone, and its context with it.
                if (context)
                    Current().paintFailureWaiting = false;
            },
            Qt::QueuedConnection);
    } catch (...) {
        current.paintFailureWaiting = false;
    }
}
