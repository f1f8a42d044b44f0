#pragma once
// Modal prompts.

#include "vcl/sysutils.h"

// Asks for one line of text in a modal dialog titled `ACaption`, with
// `APrompt` above the edit field and `ADefault` in it, all selected.
// OK (Enter) gives the text exactly as typed; Cancel, Esc and closing the
// dialog give `ADefault`. At most 255 characters can be typed.
String InputBox(const String &ACaption, const String &APrompt, const String &ADefault);
