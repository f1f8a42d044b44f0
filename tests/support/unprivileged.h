#pragma once
// Runs part of a test as a user whom file permissions stop: the tests may
// run as root, whom they do not.

#include <functional>
#include <string>

// Runs `body` with the permissions of the user and group "nobody" when the
// test runs as root, and as itself otherwise. It runs in this process, with
// only the effective user, group and supplementary groups changed, which
// are restored afterwards; no process is forked, so a test may run the
// program's window in it. Returns what `body` returns, and throws when the
// permissions cannot be changed.
std::string RunUnprivileged(std::function<std::string()> body);
