#include "controls/error_reporting_p.h"

#include "vcl/application.h"
#include "application/application_p.h"
#include "vcl/mouse_capture.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <utility>

namespace {

// Errors that no box shows, as warnings: Qt's message handler writes them to
// standard error unless QT_LOGGING_RULES turns the category off.
Q_LOGGING_CATEGORY(lcErrors, "roomplan.errors", QtWarningMsg)

constexpr char kNotAnError[] = "An object that is not an error was thrown.";

void LogError(const String &text) noexcept
{
    try {
        qCWarning(lcErrors).noquote() << QString::fromStdString(text);
    } catch (...) {
        // Nowhere left to report it.
    }
}

// An error in the application's error box, or in the log.
void ShowError(const Exception &error)
{
    if (Application)
        Application->ShowException(error);
    else
        LogError(ErrorBoxText(error.Message()));
}

// A thrown object that is not an error, in the application's box for those.
void ShowOther(const String &text)
{
    if (Application)
        Application->ShowApplicationError(text);
    else
        LogError(text);
}

} // namespace

String ErrorBoxText(const String &message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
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
        try {
            std::rethrow_exception(error);
        } catch (const EAbort &) {
        } catch (const Exception &e) {
            ShowError(e);
        } catch (const std::exception &e) {
            ShowOther(e.what());
        } catch (...) {
            ShowOther(kNotAnError);
        }
    } catch (...) {
        // Showing a box failed; there is nowhere left to report that.
    }
    if (fromCancel)
        ReportHandlerError(fromCancel);
}

void ReportPaintFailure(std::exception_ptr failure) noexcept
{
    ApplicationContext *context = CurrentApplicationContext();
    if (!context) {
        // No box to wait for: writing the message runs no handler.
        try {
            try {
                std::rethrow_exception(failure);
            } catch (const EAbort &) {
            } catch (const Exception &e) {
                LogError(ErrorBoxText(e.Message()));
            } catch (const std::exception &e) {
                LogError(e.what());
            } catch (...) {
                LogError(kNotAnError);
            }
        } catch (...) {
        }
        return;
    }
    if (context->paintFailureWaiting)
        return;
    context->paintFailureWaiting = true;
    try {
        QMetaObject::invokeMethod(
            context,
            [failure = std::move(failure), context = QPointer<ApplicationContext>(context)] {
                ReportHandlerError(failure);
                if (context)
                    context->paintFailureWaiting = false;
            },
            Qt::QueuedConnection);
    } catch (...) {
        context->paintFailureWaiting = false;
    }
}

void ReportStartupError(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            ShowError(e);
        } catch (...) {
            ShowError(Exception(""));
        }
    } catch (...) {
    }
}
