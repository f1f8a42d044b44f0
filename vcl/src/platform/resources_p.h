#pragma once
// Where Qt finds the resources carried in the program.

#include "vcl/sysutils.h"

#include <QString>

// Where Qt finds the resource `name`.
QString ResourcePath(const String &name);
