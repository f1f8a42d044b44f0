#pragma once
// Lets a test stop a rewrite at its most delicate point: the new content is
// complete and on disk in the temporary file, and the old file has not yet
// been replaced. Nothing in the program sets it.

#include <string>

namespace layout::internal {

using BeforeRenameHook = void (*)(const std::string &temporaryPath);

void SetBeforeRenameHook(BeforeRenameHook hook) noexcept;

} // namespace layout::internal
