#pragma once
// What the toolkit's tests change on an application object.

#include "vcl/application.h"

#include <functional>

class ApplicationTesting {
public:
    using MessageBoxPresenter = std::function<void(const String &Title, const String &Text)>;
    // Who shows the application's message boxes: a recorder instead of a
    // real modal box; an empty one shows real boxes again.
    static void SetMessageBoxPresenter(TApplication &application, MessageBoxPresenter presenter);
};
