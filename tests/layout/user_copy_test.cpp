// The user's copy of an INI file of a program in the system's folders: where
// it lies, and how reads and writes use it.

#include "layout/ini_file.h"
#include "layout/user_copy.h"

#include "temp_folder.h"
#include "unprivileged.h"
#include "utf16_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using layout::IniFile;
using layout::UserCopyPath;
using layout::UserFolders;
using layout_test::Exists;
using layout_test::MakeFolder;
using layout_test::ModeOf;
using layout_test::NamesIn;
using layout_test::ReadBytes;
using layout_test::SetMode;
using layout_test::TempFolder;
using layout_test::WriteBytes;

using Names = std::vector<std::string>;

// One row of the path table: the file and program as given, the user's folders, and the path
// expected back. `name` only labels a failure.
struct CopyCase {
    const char *name;
    std::string file;
    std::string program;
    UserFolders user;
    std::string copy; // empty: the file is used as named
};

// A copy is expected only where file and program both lie below /usr/ or /opt/ and the user has an
// absolute folder to hold it. The near misses (/usrx, /optional, a path with "..") keep a plain
// comparison of leading characters from passing.
TEST(UserCopyPath, Cases)
{
    // The state home comes first and is empty here, so rows with `alice` fall back to .local/state
    // below the home.
    const UserFolders alice{"", "/home/alice"};
    const CopyCase cases[] = {
        {"installed by the package", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan", alice,
         "/home/alice/.local/state/roomplan/roomplan.ini"},
        {"under /opt", "/opt/roomplan/roomplan.ini", "/opt/roomplan/roomplan", alice,
         "/home/alice/.local/state/roomplan/roomplan.ini"},
        {"under /usr/local", "/usr/local/lib/roomplan/roomplan.ini", "/usr/local/lib/roomplan/roomplan", alice,
         "/home/alice/.local/state/roomplan/roomplan.ini"},
        {"state home set", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan",
         {"/var/state/alice", "/home/alice"}, "/var/state/alice/roomplan/roomplan.ini"},
        {"trailing slashes", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan",
         {"/var/state//", "/home/alice/"}, "/var/state/roomplan/roomplan.ini"},
        {"relative state home is ignored", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan",
         {"state", "/home/alice"}, "/home/alice/.local/state/roomplan/roomplan.ini"},
        {"root's home", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan", {"", "/root"},
         "/root/.local/state/roomplan/roomplan.ini"},
        {"home is /", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan", {"", "/"},
         "/.local/state/roomplan/roomplan.ini"},
        // The folder is named after the program, the copy after the file.
        {"program with an extension", "/opt/Room.Plan/ROOMPLAN.INI", "/opt/Room.Plan/ROOMPLAN.EXE", alice,
         "/home/alice/.local/state/ROOMPLAN/ROOMPLAN.INI"},
        {"program name all extension", "/opt/p/.plan.ini", "/opt/p/.plan", alice,
         "/home/alice/.local/state/.plan/.plan.ini"},
        {"another file of the program", "/usr/share/roomplan/rooms.ini", "/usr/lib/roomplan/roomplan", alice,
         "/home/alice/.local/state/roomplan/rooms.ini"},
        // Used as named.
        {"no home at all", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan", {"", ""}, ""},
        {"relative home", "/usr/lib/roomplan/roomplan.ini", "/usr/lib/roomplan/roomplan", {"", "alice"}, ""},
        {"build tree", "/home/alice/src/build/bin/roomplan.ini", "/home/alice/src/build/bin/roomplan", alice, ""},
        {"per-user install", "/home/alice/.local/lib/roomplan/roomplan.ini",
         "/home/alice/.local/lib/roomplan/roomplan", alice, ""},
        {"another read-only folder", "/srv/roomplan/roomplan.ini", "/srv/roomplan/roomplan", alice, ""},
        {"a file outside the system's folders", "/tmp/plan.ini", "/usr/lib/roomplan/roomplan", alice, ""},
        {"a system file of a program elsewhere", "/usr/lib/roomplan/roomplan.ini", "/tmp/roomplan", alice, ""},
        {"a folder that only begins like /usr", "/usrx/roomplan.ini", "/usrx/roomplan", alice, ""},
        {"/opt without its slash", "/optional/roomplan.ini", "/optional/roomplan", alice, ""},
        {"a path that climbs out", "/usr/../home/alice/roomplan.ini", "/usr/lib/roomplan/roomplan", alice, ""},
        {"relative paths", "usr/lib/roomplan/roomplan.ini", "usr/lib/roomplan/roomplan", alice, ""},
        {"no file name", "/usr/lib/roomplan/", "/usr/lib/roomplan/roomplan", alice, ""},
    };
    // The folders go in as arguments and none of the paths is created, so the table needs neither
    // files nor environment. In the "trailing slashes" row, /var/state// loses both slashes before
    // /roomplan/roomplan.ini is added.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserCopyPath(c.file, c.program, c.user), c.copy);
    }
}

// Sets an environment variable for one test, or unsets it with nullopt.
class ScopedVariable {
public:
    ScopedVariable(const char *name, std::optional<std::string> value) : name_(name)
    {
        // Copied into a string before the change below, since setenv or unsetenv may invalidate
        // the pointer that getenv returned.
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Tells a variable that was unset from one that was set but empty: the first is removed again,
    // the second gets its empty value back.
    ~ScopedVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after something else had set it.
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char *name_;
    std::optional<std::string> old_;
};

TEST(CurrentUserFolders, FromTheEnvironmentOrTheAccount)
{
    {
        // The block ends before the second half begins, so both variables have their old values
        // back by then.
        ScopedVariable state("XDG_STATE_HOME", "/var/state/x");
        ScopedVariable home("HOME", "/home/x");
        const auto user = layout::CurrentUserFolders();
        EXPECT_EQ(user.stateHome, "/var/state/x");
        EXPECT_EQ(user.home, "/home/x");
    }
    ScopedVariable state("XDG_STATE_HOME", std::nullopt);
    // An unset HOME and a relative one must both lead to the account's home. The state home is
    // unset throughout, so it has to come back empty.
    for (const auto &home : {std::optional<std::string>(), std::optional<std::string>("relative")}) {
        ScopedVariable variable("HOME", home);
        const auto user = layout::CurrentUserFolders();
        EXPECT_EQ(user.stateHome, "");
        // The account's home differs between machines, so only its form is checked: not empty, and
        // absolute.
        EXPECT_TRUE(!user.home.empty() && user.home.front() == '/')
            << "the account's home, not \"" << user.home << "\"";
    }
}

// The user that RunUnprivileged runs as when the test runs as root.
constexpr uid_t kNobody = 65534;

// Gives the folder to the user that RunUnprivileged runs as: "nobody" when
// the test runs as root, the test's own user otherwise.
void GiveToTheUnprivilegedUser(const std::string &path)
{
    // Without root nothing needs doing, as the test's own user made the folder and already owns
    // it.
    if (::geteuid() == 0 && ::lchown(path.c_str(), kNobody, kNobody) != 0)
        ADD_FAILURE() << "chown " << path;
}

// The comment line and the [Room] section are there to show that a write carries over what it does
// not touch. [PC] comes last, so a key added to it lands at the end of the file.
const std::string kDefault = "; set up by the administrator\r\n[Room]\r\nName=12\r\n[PC]\r\nLeft=40\r\n";

// A program's file with a user's copy that stands in for it, in a state
// home that does not exist yet.
class UserCopyFile : public ::testing::Test {
protected:
    // Makes the program's folder but no INI file and no home, so each test can see which folders a
    // read or write makes by itself.
    void SetUp() override { MakeFolder(programFolder_, 0755); }

    // A new object for each call, so a value read back comes from the disk and not from anything
    // an earlier object might hold.
    IniFile File() const { return IniFile(default_, copy_); }

    // Members are initialised in the order they are declared, and each path is built from those
    // above it, so this order must stay. The folder itself is removed last.
    TempFolder root_;
    std::string programFolder_ = root_ / "program";
    std::string default_ = programFolder_ + "/plan.ini";
    std::string stateHome_ = root_ / "home/.local/state";
    std::string copy_ = stateHome_ + "/plan/plan.ini";
};

TEST_F(UserCopyFile, ReadsTheDefaultUntilTheCopyExists)
{
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), -1) << "neither exists";
    WriteBytes(default_, kDefault);
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 40);
    EXPECT_FALSE(Exists(root_ / "home")) << "a read makes no folder";

    // MakeFolder makes a single level, so the parents come first. They are made by hand because no
    // write has run in this test.
    MakeFolder(root_ / "home", 0700);
    MakeFolder(root_ / "home/.local", 0700);
    MakeFolder(stateHome_, 0700);
    MakeFolder(stateHome_ + "/plan", 0700);
    // Holds Top but not Left. The default still has Left=40, so the -1 below shows that the two
    // files are not merged.
    WriteBytes(copy_, "[PC]\r\nTop=3\r\n");
    EXPECT_EQ(File().ReadInteger("PC", "Top", -1), 3);
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), -1) << "the copy alone is read once it exists";

    // Whether the copy exists decides, not what it holds: falling back to the default here would
    // give 40.
    WriteBytes(copy_, "");
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), -1) << "an empty copy is a copy";
}

TEST_F(UserCopyFile, FirstWriteStartsFromTheDefaultAndLeavesItAlone)
{
    WriteBytes(default_, kDefault);
    IniFile file = File();
    // FileName stays the name the program asked for, while WrittenFileName tells where a write
    // goes.
    EXPECT_EQ(file.WrittenFileName(), copy_);
    EXPECT_EQ(file.FileName(), default_);

    // The first write finds no copy, starts from the default's bytes and turns Left=40 into Left=7
    // in place. The second must start from the copy: from the default again, it would bring back
    // Left=40.
    ASSERT_TRUE(file.WriteInteger("PC", "Left", 7));
    ASSERT_TRUE(file.WriteInteger("PC", "Top", 5));

    EXPECT_EQ(ReadBytes(copy_),
              "; set up by the administrator\r\n[Room]\r\nName=12\r\n[PC]\r\nLeft=7\r\nTop=5\r\n");
    EXPECT_EQ(ReadBytes(default_), kDefault);
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 7);
    EXPECT_EQ(NamesIn(stateHome_ + "/plan"), Names{"plan.ini"}) << "no temporary file stays behind";

    // The copy does not follow later changes to the default.
    WriteBytes(default_, "[PC]\r\nLeft=99\r\nTop=99\r\n");
    // The same object writes once more, now that the default says Left=99. A write that went back
    // to the default would lose the user's 7.
    ASSERT_TRUE(file.WriteInteger("PC", "Top", 6));
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 7);
}

TEST_F(UserCopyFile, WriteMakesEveryMissingFolderPrivate)
{
    // Under umask 022 a folder made with the usual 0777 would come out as 0755, so the 0700 below
    // can only come from the mode the write asks for.
    const mode_t umask = ::umask(022);
    // The result is kept and checked only after the umask is restored, because ASSERT_TRUE returns
    // from the test and the umask holds for the whole process.
    const bool written = File().WriteInteger("PC", "Left", 1);
    ::umask(umask);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadBytes(copy_), "[PC]\r\nLeft=1\r\n") << "no default: the copy starts empty";
    for (const std::string &folder : {root_ / "home", root_ / "home/.local", stateHome_, stateHome_ + "/plan"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ModeOf(folder), 0700u);
    }
    EXPECT_FALSE(Exists(default_));
}

TEST_F(UserCopyFile, FolderThatExistsKeepsItsMode)
{
    // 0755 differs from the 0700 given to new folders, so a write that also reset folders already
    // there would show.
    MakeFolder(root_ / "home", 0755);
    ASSERT_TRUE(File().WriteInteger("PC", "Left", 1));
    EXPECT_EQ(ModeOf(root_ / "home"), 0755u);
    EXPECT_EQ(ModeOf(stateHome_), 0700u);
}

TEST_F(UserCopyFile, Utf16DefaultGivesAUtf16Copy)
{
    using layout_test::Utf16File;
    WriteBytes(default_, Utf16File(u"[Room]\r\nName=12\r\n"));
    ASSERT_TRUE(File().WriteInteger("PC", "Left", 7));
    // The whole file is compared, mark included: the added section must be in two-byte units like
    // the rest, not plain bytes after UTF-16 text.
    EXPECT_EQ(ReadBytes(copy_), Utf16File(u"[Room]\r\nName=12\r\n[PC]\r\nLeft=7\r\n"));
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 7);
}

TEST_F(UserCopyFile, NamesThatCannotBeStoredMakeNoFolder)
{
    // Stored as it is, the entry would be the line Le=ft=1, where the key's end can no longer be
    // told. The refusal has to come before any folder is made.
    EXPECT_FALSE(File().WriteInteger("PC", "Le=ft", 1));
    EXPECT_FALSE(Exists(root_ / "home"));
}

TEST_F(UserCopyFile, WriteFailsWhereTheCopyCannotGo)
{
    // Something other than a folder where the state home would be.
    MakeFolder(root_ / "home", 0700);
    MakeFolder(root_ / "home/.local", 0700);
    // With a plain file at this path, no folder can be made below it, so the copy can neither be
    // created nor exist.
    WriteBytes(stateHome_, "not a folder");
    WriteBytes(default_, kDefault);
    EXPECT_FALSE(File().WriteInteger("PC", "Left", 1));
    EXPECT_EQ(ReadBytes(stateHome_), "not a folder");
    EXPECT_EQ(ReadBytes(default_), kDefault);
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 40) << "reads still see the default";
}

TEST_F(UserCopyFile, UnreadableDefaultIsNotDroppedFromTheCopy)
{
    // A copy that left out the default's sections would lose them for good;
    // the write fails instead, and makes nothing.
    // Unreadable for everyone, its owner too, unless root.
    WriteBytes(default_, kDefault);
    // Mode 0000 does not stop root, which is why the write below runs through RunUnprivileged.
    SetMode(default_, 0000);
    MakeFolder(root_ / "home", 0700);
    // The writing user owns the home and could make folders there, so the failure can only come
    // from the unreadable default.
    GiveToTheUnprivilegedUser(root_ / "home");
    EXPECT_EQ(RunUnprivileged([&] { return File().WriteInteger("PC", "Left", 1) ? "written" : "failed"; }),
              "failed");
    EXPECT_EQ(NamesIn(root_ / "home"), Names{});
    // Gives the owner read access again, without which ReadBytes would fail when the test does not
    // run as root.
    SetMode(default_, 0600);
    EXPECT_EQ(ReadBytes(default_), kDefault);
}

TEST_F(UserCopyFile, DefaultThatIsAFolderFailsTheWrite)
{
    // Not the same as a missing default: there the copy starts empty and the write succeeds, while
    // here something has the name but cannot be read as a file.
    MakeFolder(default_, 0755);
    EXPECT_FALSE(File().WriteInteger("PC", "Left", 1));
    EXPECT_FALSE(Exists(copy_));
}

TEST_F(UserCopyFile, ReadOnlyProgramFolderIsNeverWritten)
{
    // As for a user under /usr: the folder beside the program refuses, the
    // copy takes the write.
    WriteBytes(default_, kDefault);
    SetMode(programFolder_, 0555);
    MakeFolder(root_ / "home", 0700);
    GiveToTheUnprivilegedUser(root_ / "home");
    // The first write has to create the copy and the second to update it; && skips the second if
    // the first fails.
    EXPECT_EQ(RunUnprivileged([&] {
                  IniFile file = File();
                  return file.WriteInteger("PC", "Left", 1) && file.WriteInteger("PC", "Top", 2) ? "written"
                                                                                                 : "failed";
              }),
              "written");
    EXPECT_EQ(ReadBytes(copy_),
              "; set up by the administrator\r\n[Room]\r\nName=12\r\n[PC]\r\nLeft=1\r\nTop=2\r\n");
    // Also shows that no temporary file was left beside the default.
    EXPECT_EQ(NamesIn(programFolder_), Names{"plan.ini"});
    EXPECT_EQ(ReadBytes(default_), kDefault);
}

// Every path under `folder`, with each link's target, each folder's owner
// and mode and each file's bytes: what a refused write must leave as it was.
std::vector<std::string> Tree(const std::string &folder)
{
    namespace fs = std::filesystem;
    // Taken before and after a write, two such lists are equal only if no path, owner, mode, link
    // target or file content differs.
    std::vector<std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string path = it->path().string();
        struct stat info {};
        ::lstat(path.c_str(), &info);
        // st_mode holds the file type as well as the permission bits, so a link replaced by a
        // plain file shows too.
        std::string entry = path + " " + std::to_string(info.st_uid) + " " + std::to_string(info.st_mode);
        // A link is recorded by its target's text and not followed, so one that points at nothing
        // can be listed as well.
        if (S_ISLNK(info.st_mode))
            entry += " -> " + fs::read_symlink(it->path(), error).string();
        else if (S_ISREG(info.st_mode))
            entry += " " + ReadBytes(path);
        tree.push_back(entry);
    }
    // Folders are listed in no fixed order; sorting makes two lists comparable.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// The target is stored as given and need not exist. A relative one counts from the folder that
// holds the link, not from the test's working folder.
void MakeLink(const std::string &target, const std::string &link)
{
    if (::symlink(target.c_str(), link.c_str()) != 0)
        ADD_FAILURE() << "symlink " << link;
}

// A program's file and the user's copy of it at <root>/home/.local/state/
// plan/plan.ini, with the folders that each case makes on the way.
struct CopyWay {
    // Keeps only the path, so the TempFolder must outlive any use of the folders.
    explicit CopyWay(const TempFolder &root) : root(root.Path()) {}

    // Makes home, .local, state and plan with these modes, as far as given.
    void MakeFolders(std::initializer_list<mode_t> modes) const
    {
        // Outermost first, as each folder needs its parent. At most four modes may be given, one
        // for each name here; {01777} makes home alone and leaves the rest for the write to
        // create.
        const std::string names[] = {home, home + "/.local", state, plan};
        std::size_t index = 0;
        for (const mode_t mode : modes)
            MakeFolder(names[index++], mode);
    }

    // The paths below are built from one another in this order, so a member must not move above
    // the one it uses.
    std::string root;
    std::string program = root + "/program";
    std::string file = program + "/plan.ini";
    std::string home = root + "/home";
    std::string state = home + "/.local/state";
    std::string plan = state + "/plan";
    std::string copy = plan + "/plan.ini";
    std::string elsewhere = root + "/elsewhere"; // a folder beside, for links to point into
};

struct WayCase {
    const char *name;
    // Runs once the program's folder exists and before the tree is recorded, so what it makes
    // counts as the state a refused write must leave alone.
    std::function<void(const CopyWay &)> setUp;
    bool written;
    std::string writtenFile = {}; // where the entry lands, relative to the root; the copy when empty
};

// Above the copy's own folder, write permission for group or others is refused unless the folder
// is sticky, since there others cannot rename or remove what is not theirs. The copy's own folder
// is refused even when sticky, because others could still add names to it. For links, the place
// they lead to must pass as well.
TEST(UserCopyWay, TheWriteGoesOnlyWhereNoOtherUserCanLeadIt)
{
    const WayCase cases[] = {
        {"every folder missing", [](const CopyWay &) {}, true},
        {"folders of the user's own", [](const CopyWay &w) { w.MakeFolders({0755, 0700, 0700, 0700}); }, true},
        {"a sticky folder on the way, as /tmp is", [](const CopyWay &w) { w.MakeFolders({01777}); }, true},
        {"a folder on the way that its group may write", [](const CopyWay &w) { w.MakeFolders({0775}); }, false},
        {"a folder on the way that everyone may write", [](const CopyWay &w) { w.MakeFolders({0757}); },
         false},
        {"the copy's folder writable by its group",
         [](const CopyWay &w) { w.MakeFolders({0755, 0700, 0700, 0770}); }, false},
        {"the copy's folder sticky and writable by everyone",
         [](const CopyWay &w) { w.MakeFolders({0755, 0700, 0700, 01777}); }, false},
        {"the state home a link to a folder of the user's own",
         [](const CopyWay &w) {
             // `elsewhere` takes the place of the state home, so the write makes plan inside it
             // and the entry lands in elsewhere/plan/plan.ini.
             w.MakeFolders({0755, 0700});
             MakeFolder(w.elsewhere, 0700);
             MakeLink(w.elsewhere, w.state);
         },
         true, "elsewhere/plan/plan.ini"},
        {"the state home a link to a folder that everyone may write",
         [](const CopyWay &w) {
             // Differs from the case before only in the target's mode, 0777 for 0700, so that
             // alone must turn the result.
             w.MakeFolders({0755, 0700});
             MakeFolder(w.elsewhere, 0777);
             MakeLink(w.elsewhere, w.state);
         },
         false},
        {"the copy a link to a file in a folder that everyone may write",
         [](const CopyWay &w) {
             w.MakeFolders({0755, 0700, 0700, 0700});
             MakeFolder(w.elsewhere, 0777);
             // Holds Left=2, so a write that followed the link would change the bytes and show in
             // the tree.
             WriteBytes(w.elsewhere + "/plan.ini", "[PC]\r\nLeft=2\r\n");
             MakeLink(w.elsewhere + "/plan.ini", w.copy);
         },
         false},
        {"the copy a link to a file of the user's own",
         [](const CopyWay &w) {
             w.MakeFolders({0755, 0700, 0700, 0700});
             MakeFolder(w.elsewhere, 0700);
             WriteBytes(w.elsewhere + "/plan.ini", "");
             // Counted from the plan folder, the four steps up are state, .local, home and the
             // root, which leads to elsewhere/plan.ini.
             MakeLink("../../../../elsewhere/plan.ini", w.copy);
         },
         true, "elsewhere/plan.ini"},
        {"the copy a link to a missing file in a folder of the user's own",
         [](const CopyWay &w) {
             w.MakeFolders({0755, 0700, 0700, 0700});
             // The target does not exist yet; the write has to create kept.ini in the plan folder,
             // where the link points.
             MakeLink("kept.ini", w.copy);
         },
         true, "home/.local/state/plan/kept.ini"},
        {"the copy a link into a folder that does not exist",
         [](const CopyWay &w) {
             w.MakeFolders({0755, 0700, 0700, 0700});
             // Missing folders on the way to the copy are made, but not those that a link's target
             // would need.
             MakeLink("sub/kept.ini", w.copy);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each case, so no folder or link carries over to the next.
        TempFolder root;
        const CopyWay way(root);
        MakeFolder(way.program, 0755);
        c.setUp(way);
        const auto before = Tree(root.Path());

        IniFile file(way.file, way.copy);
        EXPECT_EQ(file.WriteInteger("PC", "Left", 1), c.written);
        if (c.written) {
            const std::string written = c.writtenFile.empty() ? way.copy : root / c.writtenFile;
            // No case puts a default in the program's folder, and a link target that already
            // exists in an accepted case is empty, so the result is this one entry alone.
            EXPECT_EQ(ReadBytes(written), "[PC]\r\nLeft=1\r\n");
            EXPECT_EQ(file.ReadInteger("PC", "Left", -1), 1) << "reads go the same way";
        } else {
            EXPECT_EQ(Tree(root.Path()), before) << "a refused write makes and changes nothing";
        }
    }
}

// The two users are root and "nobody": only root can give a folder to
// another user.
class TwoUsers : public UserCopyFile {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, so a skipped test makes no program folder; GTEST_SKIP
        // returns from here and the test's body does not run.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user takes root";
        UserCopyFile::SetUp();
        WriteBytes(default_, kDefault);
    }

    // If lstat fails, the zeroed struct gives 0, root's number, so a missing path cannot pass for
    // one owned by kNobody.
    static uid_t OwnerOf(const std::string &path)
    {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_uid;
    }
};

TEST_F(TwoUsers, RootWithAnotherUsersHomeMakesNothingThere)
{
    // As `sudo -E` leaves HOME: root's write would make root's folders in
    // the user's home, which the user could then neither change nor remove.
    MakeFolder(root_ / "home", 0755);
    GiveToTheUnprivilegedUser(root_ / "home");
    // Permission bits would not stop root, so this refusal has to come from looking at who owns
    // the home.
    EXPECT_FALSE(File().WriteInteger("PC", "Left", 1));
    EXPECT_EQ(NamesIn(root_ / "home"), Names{});

    // The home's owner writes there as before.
    EXPECT_EQ(RunUnprivileged([&] { return File().WriteInteger("PC", "Left", 2) ? "written" : "failed"; }),
              "written");
    // Covers the three folders and the file that the owner's write had to create.
    for (const std::string &made : {root_ / "home/.local", stateHome_, stateHome_ + "/plan", copy_}) {
        SCOPED_TRACE(made);
        EXPECT_EQ(OwnerOf(made), kNobody);
    }
    EXPECT_FALSE(File().WriteInteger("PC", "Left", 3)) << "nor does root write the user's copy";
    // Still 2, so root's refused write of 3 changed nothing, and reading the other user's copy is
    // not refused.
    EXPECT_EQ(File().ReadInteger("PC", "Left", -1), 2);
}

TEST_F(TwoUsers, AnotherUsersFolderInASharedStateHomeIsRefused)
{
    // A state home that everyone may write (sticky, as /tmp): another user
    // made the program's folder first and put a link in the copy's place,
    // to a file of the victim's.
    const std::string victims = root_ / "victims.txt";
    WriteBytes(victims, "mine\n");
    MakeFolder(root_ / "home", 0755);
    MakeFolder(root_ / "home/.local", 0755);
    MakeFolder(stateHome_, 01777);
    // Made as the other user, so that the folder and the link belong to it. The home and .local
    // have mode 0755 to let that user through to the state home.
    EXPECT_EQ(RunUnprivileged([&] {
                  const bool made = ::mkdir((stateHome_ + "/plan").c_str(), 0755) == 0
                      && ::symlink(victims.c_str(), copy_.c_str()) == 0;
                  return made ? "made" : "failed";
              }),
              "made");
    const auto before = Tree(root_.Path());
    // The plan folder has mode 0755, which would pass in a folder of root's own, so the modes
    // alone give no reason to refuse; the owner does.
    EXPECT_FALSE(File().WriteInteger("PC", "Left", 1));
    EXPECT_EQ(Tree(root_.Path()), before);
    EXPECT_EQ(ReadBytes(victims), "mine\n");
}

} // namespace
