#pragma once
// Lets a test look into a rewrite at its delicate points. Nothing in the
// program sets them.

#include <string>

namespace layout::internal {

using RewriteHook = void (*)(const std::string &temporaryPath);

// The temporary file has just been made, empty, with the mode it starts with.
void SetTemporaryCreatedHook(RewriteHook hook) noexcept;
// The new content is complete and on disk in the temporary file, and the old
// file has not yet been replaced.
void SetBeforeRenameHook(RewriteHook hook) noexcept;

} // namespace layout::internal
