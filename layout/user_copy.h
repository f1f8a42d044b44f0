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

// The file that a write of the user's copy at `path` (absolute) goes to:
// `path` with every symbolic link on the way resolved, the copy's own too,
// so that nothing on the way can change between this check and the write.
// Empty when the way cannot be trusted, since then another user could send
// the write elsewhere:
// - every folder on the way belongs to this process's user or to root and
//   is writable by no one else, unless it is sticky (as /tmp is), where
//   only an entry's owner may replace it;
// - the folder that holds the copy belongs to this process's user and is
//   writable by no one else, sticky or not;
// - every link on the way belongs to this process's user or to root.
// A missing folder on the way is made with mode 0700 (less the umask) when
// `makeFolders` is set; otherwise it counts as one that this user will make.
// A link's target is never given folders: a link into a folder that does not
// exist fails, while a link to a missing file in a folder that does is the
// way to that file.
std::string TrustedCopyPath(const std::string &path, bool makeFolders) noexcept;

} // namespace layout
