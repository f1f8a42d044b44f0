#pragma once
// Error reporting: what an event handler throws is shown in the error box
// and the program goes on; what escapes start-up is shown in a box of its
// own. Every event from the window system runs its handlers through
// GuardEvent. Without an application object, whose box it would be, the
// message is logged as a warning of the category "roomplan.errors", which
// Qt writes to standard error unless QT_LOGGING_RULES turns it off.

#include "vcl/sysutils.h"

#include <exception>

// A message as the error box shows it: a period is added when the last byte
// is greater than ".".
String ErrorBoxText(const String &message);

// An error that escaped an event handler: cancels any pointer capture, stays
// silent for EAbort and shows anything else.
void ReportHandlerError(std::exception_ptr error) noexcept;

// A failure while a window painted: reported as ReportHandlerError reports
// it, from the event loop once the paint has ended, since painting runs no
// handler and opens no box. Failures until then, and while its box is open,
// are the same failure seen again and are not reported. A report still
// waiting when its application goes is dropped with it.
void ReportPaintFailure(std::exception_ptr failure) noexcept;

// What escapes start-up: every error is shown, EAbort too, and anything
// else as an error with an empty message. The capture is left alone.
void ReportStartupError(std::exception_ptr error) noexcept;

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
