/*
 * Picks a dialog's parent in two steps: Qt's active window, else the main form's window.
 */
#include "forms/dialog_parent_p.h"

#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "forms/form_host_p.h"
#include "vcl/forms.h"

#include <QApplication>
#include <QWidget>

QWidget *DialogParent() noexcept
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const FormHost *host = CurrentFormHost();
    TForm *main = host ? host->MainForm() : nullptr;
    if (!main || !main->HandleAllocated())
        return nullptr;
    QWidget *window = NativeOf(*main).widget();
    // A hidden main window is not offered, so the result can be null.
    return window->isVisible() ? window : nullptr;
}
