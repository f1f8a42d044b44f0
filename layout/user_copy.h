#pragma once
// Where a program installed in the system's folders keeps its INI files.
// /usr and /opt are read-only for programs (the file-system hierarchy), so
// such a program never writes beside itself: each user gets a copy of the
// file of their own, in their state folder (the XDG base-directory rules),
// and that copy stands in for the file.
//
// - The copy stands in only when both the program's real path and the
//   file's path lie under /usr/ or /opt/. Every other file, and every file of
//   a program that lies anywhere else, is used as it is named.
// - The copy is <state home>/<program>/<file's name>, where <program> is the
//   program's file name without its extension and <state home> is
//   $XDG_STATE_HOME when that is an absolute path, else $HOME/.local/state.
//   Root is a user like any other.
// - Without an absolute home the file is used as named.
//
// How reads and writes use the copy: ini_file.h.

#include <string>
#include <string_view>

namespace layout {

// What the rule takes from the user's environment.
struct UserFolders {
    std::string stateHome; // $XDG_STATE_HOME as it is set, empty when unset
    std::string home;      // the user's home folder
};

// The path of the user's copy that stands in for the file at `filePath` of
// the program at `programPath`, or empty when the file is used as named.
std::string UserCopyPath(std::string_view filePath, std::string_view programPath,
                         const UserFolders &user);

// This process's user: XDG_STATE_HOME and HOME from the environment, and the
// home of the user's account when HOME is unset or not an absolute path.
UserFolders CurrentUserFolders();

// Makes every missing folder on the way to the file at `path`, each with
// mode 0700 (less the umask). False when one cannot be made or a part of the
// way is no folder.
bool MakeFoldersFor(const std::string &path) noexcept;

} // namespace layout
