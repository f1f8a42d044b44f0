#pragma once
// The program's own file: the full path of the running executable, as the
// system names it, symbolic links resolved.

#include "vcl/sysutils.h"

// Read from the system when first asked for; empty when it cannot be read.
const String &ProgramFile();

// For the toolkit's tests: while it lives, the program runs as if its file
// lay at `path`.
class ProgramFileOverride {
public:
    explicit ProgramFileOverride(String path);
    ~ProgramFileOverride();
    ProgramFileOverride(const ProgramFileOverride &) = delete;
    ProgramFileOverride &operator=(const ProgramFileOverride &) = delete;

private:
    const String *previous_;
    String path_;
};
