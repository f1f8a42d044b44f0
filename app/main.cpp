// roomplan: places computers on the plan of a computer room.

#include "Unit1.h"
#include "vcl/application.h"

int main()
{
    TApplication application;
    try {
        Application->Initialize();
        Application->SetIcon("roomplan.png");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->ShowStartupError(std::current_exception());
    }
    return 0;
}
