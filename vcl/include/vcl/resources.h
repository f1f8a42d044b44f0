#pragma once
// Resources carried in the program: files compiled into it (window
// descriptions, pictures, its icon), which the program puts at the root of
// its Qt resources and names by their file name there:
//
//   qt_add_resources(target name PREFIX / FILES Unit1.dfm room.jpg)
//
// The toolkit reads them by those names and knows no name of its own.

#include "vcl/sysutils.h"

// The bytes of the resource `name`, such as a window description
// ("Unit1.dfm"); EFOpenError "Cannot open file <name>" when there is none.
String ReadResource(const String &name);
