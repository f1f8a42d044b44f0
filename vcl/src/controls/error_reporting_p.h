#pragma once
// What an event handler throws is reported and the program goes on. Every
// event from the window system runs its handlers through GuardEvent. The
// reports go to the presenter that the layer above installs (the
// application's error box); without one the message is logged as a warning
// of the category "roomplan.errors", which Qt writes to standard error
// unless QT_LOGGING_RULES turns it off.

#include "vcl/sysutils.h"

#include <exception>

// A message as an error is shown: a period is added when its last byte is
// greater than ".".
String ErrorBoxText(const String &message);

// Who shows what escapes a handler.
class ErrorPresenter {
public:
    // An error, shown with its message as ErrorBoxText gives it.
    virtual void ShowError(const Exception &error) = 0;
    // A thrown object that is not an error, described by `text`.
    virtual void ShowNonError(const String &text) = 0;

protected:
    ~ErrorPresenter() = default;
};

// Makes `presenter` the one that reports go to, or none for null. A paint
// failure whose report still waits for the event loop is dropped with the
// presenter it was meant for.
void InstallErrorPresenter(ErrorPresenter *presenter) noexcept;
// Takes `presenter` away if it is the one installed.
void RemoveErrorPresenter(const ErrorPresenter *presenter) noexcept;

// An error that escaped an event handler: cancels any pointer capture, stays
// silent for EAbort and shows anything else.
void ReportHandlerError(std::exception_ptr error) noexcept;

// A failure while a window painted: reported as ReportHandlerError reports
// it, from the event loop once the paint has ended, since painting runs no
// handler and opens no box. Failures until then, and while its box is open,
// are the same failure seen again and are not reported.
void ReportPaintFailure(std::exception_ptr failure) noexcept;

// Runs an event's handlers: what they throw goes to ReportHandlerError.
template <class F>
void GuardEvent(F &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}
