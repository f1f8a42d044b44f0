// A window whose one button leaks a panel at every click. The leak test runs it under the suppressions that the program's own
// session runs under: they must still let LeakSanitizer report this leak,
// which was allocated by the toolkit in a handler that Qt's event dispatch
// ran, as any leak of the program's would be.

#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/panels.h"

int main()
{
    TApplication application;
    Application->Initialize();
    TForm *form = nullptr;
    Application->CreateForm(form);
    // Titled and placed like the program's window, so that the test finds
    // the window and the button where it finds the program's Add button.
    form->SetCaption("Form1");
    form->SetBounds(192, 107, 652, 511);
    auto *button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(32, 432, 75, 25);
    button->SetCaption("Leak");
    button->OnClick = [](TObject *) { new TPanel(nullptr); };
    Application->Run();
    return 0;
}
