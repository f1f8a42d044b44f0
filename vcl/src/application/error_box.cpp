// The application's error box, for what escapes an event handler or
// start-up.

#include "vcl/application.h"

#include "application/application_native_p.h"
#include "application/application_testing_p.h"
#include "controls/error_reporting_p.h"
#include "forms/message_box_p.h"

void TApplication::ShowException(const Exception &E)
{
    ShowMessageBox(Title(), ErrorBoxText(E.Message()));
}

void TApplication::ShowApplicationError(const String &Text)
{
    ShowMessageBox("Application Error", Text);
}

void TApplication::ShowStartupError(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            ShowException(e);
        } catch (...) {
            ShowException(Exception(""));
        }
    } catch (...) {
        // Showing a box failed; there is nowhere left to report that.
    }
}

void TApplication::ShowMessageBox(const String &Title, const String &Text)
{
    if (native_->presenter) {
        native_->presenter(Title, Text);
        return;
    }
    ShowErrorMessageBox(Title, Text);
}

void ApplicationTesting::SetMessageBoxPresenter(TApplication &application, MessageBoxPresenter presenter)
{
    application.native_->presenter = std::move(presenter);
}
