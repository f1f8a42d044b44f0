#include "vcl/error_reporting.h"

#include "vcl/application.h"
#include "vcl/application_p.h"
#include "vcl/mouse_capture.h"

#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <utility>

namespace {

constexpr char kNotAnError[] = "An object that is not an error was thrown.";

void WriteToStandardError(const String &text) noexcept
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

// An error in the application's error box, or on standard error.
void ShowError(const Exception &error)
{
    if (Application)
        Application->ShowException(error);
    else
        WriteToStandardError(ErrorBoxText(error.Message()));
}

// A thrown object that is not an error, in the application's box for those.
void ShowOther(const String &text)
{
    if (Application)
        Application->ShowApplicationError(text);
    else
        WriteToStandardError(text);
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
                WriteToStandardError(ErrorBoxText(e.Message()));
            } catch (const std::exception &e) {
                WriteToStandardError(e.what());
            } catch (...) {
                WriteToStandardError(kNotAnError);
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
