#pragma once
// The platform's message box for errors.

#include "vcl/sysutils.h"

// Shows `Text` under `Title` with the stop icon and one OK button, modal to
// the whole program, over the window that was active; when the user has
// closed it, that window is active again and the focus back where it was.
void ShowErrorMessageBox(const String &Title, const String &Text);
