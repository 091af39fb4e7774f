/*
 * Runs WriteFileReplacing against real files, links, pipes and devices in throwaway folders, and
 * checks both the bytes that arrive and the names left in the folder. Tests set up the entries,
 * call the writer with a string or a stream callback, then compare a sorted listing, where a
 * forgotten temporary shows up as an extra name. TemporaryNameForReplacing gives the name for an
 * attempt number, which lets a test look for that name or occupy it beforehand. The helpers rest
 * on mknod, mkfifo and fork, so the tests need a Unix-like system.
 */
#include "core/files/ReplaceFile.h"

#include "../../TempDir.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order, so callers can compare against a fixed
// list. Lists one level only; an entry in a subfolder needs its own call.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne)
{
    TempDir folder;
    const fs::path target = folder.path / "out.txt";
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("first\n")));
    EXPECT_EQ(ReadBytes(target), "first\n");
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("second, longer\n")));
    EXPECT_EQ(ReadBytes(target), "second, longer\n");
    // Empty content is still a write: the target ends up with zero bytes instead of keeping the
    // old text.
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string()));
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"out.txt"});
}

TEST(ReplaceFile, AReplacedFileKeepsItsPermissions)
{
    TempDir folder;
    const fs::path target = folder.path / "kept.txt";
    WriteBytes(target, "old");
    // Mode 0640 differs from the 0644 a new file gets under umask 022, so a temporary renamed into
    // place without copying the old mode would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("new")));
    EXPECT_EQ(ReadBytes(target), "new");
    // The mask keeps the nine rwx bits and drops set-user-ID, set-group-ID and sticky, which this
    // test does not set.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceFile, StreamWriterSeesAnEmptyTemporaryBesideTheTarget)
{
    TempDir folder;
    const fs::path target = folder.path / "out.bin";
    WriteBytes(target, "old");
    std::vector<std::string> during;
    // The listing is taken inside the callback, before a byte is written, so it shows the folder
    // while the write is under way. The result of WriteAll becomes the callback's verdict.
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), [&](wxOutputStream& out) {
        during = Entries(folder.path);
        return out.WriteAll("new bytes", 9);
    }));
    // Attempt 0 is the name expected when nothing occupies it. The function returns a full path,
    // while Entries gives bare names, hence the cut to the last component.
    const std::string temporary = fs::path(TemporaryNameForReplacing(FromPath(target), 0).ToStdString())
                                      .filename()
                                      .string();
    // The expected list must be in sorted order too: a name that begins with the target's own name
    // sorts after it.
    EXPECT_EQ(during, (std::vector<std::string>{"out.bin", temporary}));
    EXPECT_EQ(ReadBytes(target), "new bytes");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"out.bin"});
}

TEST(ReplaceFile, AWriterThatGivesUpLeavesTheTargetAndNoTemporary)
{
    TempDir folder;
    const fs::path target = folder.path / "kept.txt";
    WriteBytes(target, "kept\n");
    // Four bytes reach the stream before the callback returns false, so it is the callback's
    // result that decides, not whether something was written.
    EXPECT_FALSE(WriteFileReplacing(FromPath(target), [](wxOutputStream& out) {
        out.WriteAll("half", 4);
        return false;
    }));
    EXPECT_EQ(ReadBytes(target), "kept\n");
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"kept.txt"});

    // A missing target stays missing.
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "new.txt"), [](wxOutputStream&) { return false; }));
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"kept.txt"});
}

TEST(ReplaceFile, FailuresReturnFalseAndLeaveNothingBehind)
{
    TempDir folder;
    // No such folder: no temporary can be made.
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "missing" / "out.txt"), std::string("x")));
    // The target is a folder: the rename fails and the temporary goes.
    fs::create_directory(folder.path / "taken");
    EXPECT_FALSE(WriteFileReplacing(FromPath(folder.path / "taken"), std::string("x")));
    EXPECT_EQ(Entries(folder.path), std::vector<std::string>{"taken"});
}

TEST(ReplaceFile, ATakenTemporaryNameMovesOnButAFolderInTheWayStops)
{
    TempDir folder;
    const fs::path target = folder.path / "out.txt";
    // Computed before any write so the test can occupy the name. This works only while the same
    // target and attempt give the same name within this process.
    const wxString first = TemporaryNameForReplacing(FromPath(target), 0);
    EXPECT_TRUE(first.EndsWith(".tmp"));
    EXPECT_NE(first, TemporaryNameForReplacing(FromPath(target), 1));

    // A file holding the first name (say, another writer's) is left alone.
    WriteBytes(first.ToStdString(), "someone else's");
    ASSERT_TRUE(WriteFileReplacing(FromPath(target), std::string("mine")));
    EXPECT_EQ(ReadBytes(target), "mine");
    EXPECT_EQ(ReadBytes(first.ToStdString()), "someone else's");
    // Frees the name so that a folder can take it below.
    fs::remove(first.ToStdString());

    // A folder of that name is not a name taken by a file: the call gives up.
    fs::create_directory(first.ToStdString());
    EXPECT_FALSE(WriteFileReplacing(FromPath(target), std::string("again")));
    // Still the bytes of the earlier write, so giving up did not touch the target.
    EXPECT_EQ(ReadBytes(target), "mine");
}

namespace
{

// symlink_status looks at the link itself, where status would report what it leads to. With the
// error code passed in, a missing path gives false instead of an exception.
bool IsLink(const fs::path& path)
{
    std::error_code ignored;
    return fs::is_symlink(fs::symlink_status(path, ignored));
}

// A character device the test may write to without touching the machine's
// /dev: a node of its own where the administrator may make one, the
// system's only where this user could not replace it anyway.
std::string CharacterDevice(const fs::path& folder, const char* name, unsigned minor)
{
    const fs::path own = folder / name;
    // On Linux, major number 1 holds the memory devices, among them null (minor 3) and full (minor
    // 7). Creating a node normally needs privilege, so failure here is ordinary and leads to the
    // fallback.
    if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0)
        return own.string();
    const std::string system = std::string("/dev/") + name;
    // Without write access to /dev this user cannot rename a file over the system's node, so a
    // wrong replacement could do no harm. Otherwise the empty string tells the caller to skip.
    return access("/dev", W_OK) != 0 ? system : std::string();
}

}  // namespace

// What the name stands for decides, as for cp: links followed, pipes and
// devices written in place, folders and read-only files refused.
TEST(ReplaceFile, EachKindOfNameIsWrittenAsCpWouldOrRefusedWithAReason)
{
    TempDir folder;
    const fs::path& dir = folder.path;
    fs::create_directory(dir / "sub");

    // For each case make builds the entry and returns the name to write, then the write runs, then
    // check looks at the result. The cases share one folder and run in order, and some lean on
    // entries made by earlier ones, so reordering them can break them.
    struct Case
    {
        const char* what;
        std::function<std::string()> make;  // the name to write
        bool written;
        std::string reason;                 // part of why on failure
        std::function<void()> check;
    };
    WriteBytes(dir / "real.txt", "old");
    const std::vector<Case> cases = {
        {"a link to a file",
         [&] {
             fs::create_symlink(dir / "real.txt", dir / "link.txt");
             return (dir / "link.txt").string();
         },
         true, "",
         [&] {
             EXPECT_TRUE(IsLink(dir / "link.txt"));
             EXPECT_EQ(ReadBytes(dir / "real.txt"), "new bytes");
         }},
        {"a chain of relative links from another folder",
         [&] {
             WriteBytes(dir / "chained.txt", "old");
             // A relative link is resolved from the folder that holds it. Here second leads to
             // sub/first, and ../chained.txt read from sub is chained.txt in the test folder;
             // resolving both steps from the test folder would end one level too high.
             fs::create_symlink("../chained.txt", dir / "sub" / "first");
             fs::create_symlink("sub/first", dir / "second");
             return (dir / "second").string();
         },
         true, "",
         [&] {
             EXPECT_TRUE(IsLink(dir / "second"));
             EXPECT_TRUE(IsLink(dir / "sub" / "first"));
             EXPECT_EQ(ReadBytes(dir / "chained.txt"), "new bytes");
             // Holds only while this case runs before the dangling link, which adds made.txt to
             // sub.
             EXPECT_EQ(Entries(dir / "sub"), std::vector<std::string>{"first"});
         }},
        {"a dangling link",
         [&] {
             // The folder sub exists but made.txt does not, so the write has to create the file at
             // the link's far end and keep the link.
             fs::create_symlink("sub/made.txt", dir / "dangling");
             return (dir / "dangling").string();
         },
         true, "",
         [&] {
             EXPECT_TRUE(IsLink(dir / "dangling"));
             EXPECT_EQ(ReadBytes(dir / "sub" / "made.txt"), "new bytes");
         }},
        {"a read-only file",
         [&] {
             WriteBytes(dir / "locked.txt", "keep");
             // Renaming over a file needs write permission on the folder, not on the file, so a
             // rename alone would succeed here. The refusal has to come from looking at the
             // target's own permissions.
             fs::permissions(dir / "locked.txt", fs::perms::owner_read | fs::perms::group_read);
             return (dir / "locked.txt").string();
         },
         false, "read-only", [&] { EXPECT_EQ(ReadBytes(dir / "locked.txt"), "keep"); }},
        {"a link to a read-only file",
         [&] {
             // Uses locked.txt from the case before. The expected reason names that file, not the
             // link the caller passed.
             fs::create_symlink("locked.txt", dir / "to-locked");
             return (dir / "to-locked").string();
         },
         false, "locked.txt\" is read-only", [&] { EXPECT_EQ(ReadBytes(dir / "locked.txt"), "keep"); }},
        {"a folder", [&] { return (dir / "sub").string(); }, false, "folder",
         [&] { EXPECT_TRUE(fs::is_directory(dir / "sub")); }},
        {"a loop of links",
         [&] {
             // Each link names the other, so following them never reaches a file and has to end in
             // an error. A link may be created before its target exists, which makes the loop
             // possible.
             fs::create_symlink("loop-b", dir / "loop-a");
             fs::create_symlink("loop-a", dir / "loop-b");
             return (dir / "loop-a").string();
         },
         false, "symbolic links", [] {}},
    };
    for (const Case& c : cases)
    {
        // Adds the case's name to failures raised inside check, which would not show it otherwise.
        SCOPED_TRACE(c.what);
        const std::string name = c.make();
        wxString why;
        EXPECT_EQ(WriteFileReplacing(wxString(name), std::string("new bytes"), &why), c.written) << why;
        if (!c.written)
        {
            // Only a part of the message is looked for, so the wording around it may change
            // freely.
            EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
        }
        c.check();
    }
    // No temporary stays anywhere.
    for (const fs::path& where : {dir, dir / "sub"})
        for (const std::string& entry : Entries(where))
            EXPECT_FALSE(fs::path(entry).extension() == ".tmp") << entry;
}

TEST(ReplaceFile, APipeIsWrittenInOrderWithNoTemporary)
{
    TempDir folder;
    const fs::path fifo = folder.path / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TempDir elsewhere;
    // A second name for the same pipe, kept outside the listed folder. It still reaches the pipe
    // if the write were to replace the first name. Hard links need both folders on one file
    // system.
    const fs::path keeper = elsewhere.path / "same pipe";
    fs::create_hard_link(fifo, keeper);
    std::string got;
    // Opening a pipe for reading blocks until a writer opens it, so the reader needs its own
    // thread. The main thread may look at got only after the join.
    std::thread reader([&] { got = ReadBytes(fifo); });
    std::string bytes;
    // Gives 88890 digits and 20000 commas, 108890 bytes in all. That is more than the 65536 a
    // Linux pipe holds by default, so the writer must wait for the reader and resume without
    // losing or reordering bytes.
    for (int i = 0; i < 20000; ++i)
        bytes += std::to_string(i) + ",";
    std::vector<std::string> during;
    ASSERT_TRUE(WriteFileReplacing(FromPath(fifo), [&](wxOutputStream& out) {
        during = Entries(folder.path);
        return out.WriteAll(bytes.data(), bytes.size());
    }));
    // Wherever the bytes went, the reader is let go: a writer opens and closes.
    const int release = open(keeper.c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0)
        close(release);
    reader.join();
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(during, std::vector<std::string>{"pipe"});
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST(ReplaceFile, DevicesAreWrittenInPlaceAndTheirErrorsReported)
{
    TempDir folder;
    const std::string null = CharacterDevice(folder.path, "null", 3);
    const std::string full = CharacterDevice(folder.path, "full", 7);
    if (null.empty() || full.empty())
        GTEST_SKIP() << "no character device can be made here, and /dev is writable: the system's would be at risk";
    wxString why;
    EXPECT_TRUE(WriteFileReplacing(wxString(null), std::string("discarded"), &why)) << why;
    // A rename would have left a regular file under this name.
    EXPECT_EQ(fs::status(null).type(), fs::file_type::character);
    // A full device: the write fails, and says why.
    EXPECT_FALSE(WriteFileReplacing(wxString(full), std::string("no room"), &why));
    EXPECT_NE(why.Find("full"), wxNOT_FOUND) << why;
    EXPECT_EQ(fs::status(full).type(), fs::file_type::character);
}

TEST(ReplaceFile, TemporariesOfDeadProcessesGoOnTheNextWriteThereOthersStay)
{
    TempDir folder;
    const fs::path& dir = folder.path;
    // The child exists only to supply a process id that is known to have ended. It leaves through
    // _exit so that the parent's exit handlers and buffered output do not run a second time in the
    // copy.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child stays in the process table and its id still counts as
    // taken. The rest of the test relies on the id not being reused before the write.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    ASSERT_FALSE(ProcessIsRunning(child));
    const std::string dead = std::to_string(child);

    // The pattern is target name, dot, process id, dash, attempt, .tmp. Attempts 0 and 99 are
    // swept while 100 in the list below is not. Neither name belongs to new.txt: the sweep covers
    // the folder, not just the file being written.
    const std::vector<std::string> stale = {"out.png." + dead + "-0.tmp", "a b.txt." + dead + "-99.tmp"};
    const std::vector<std::string> kept = {
        "live.png.1-0.tmp",                       // process 1 always runs
        "out.png." + dead + "-0.tmp.bak",         // not the pattern
        "out.png." + dead + "-100.tmp",           // no such attempt
        "out.png.x" + dead + "-0.tmp",            // not a process id
        "." + dead + "-0.tmp",                    // no name before it
        "mine.png." + std::to_string(getpid()) + "-0.tmp",
    };
    for (const std::string& name : stale)
        WriteBytes(dir / name, "left by a killed writer");
    for (const std::string& name : kept)
        WriteBytes(dir / name, "not ours to remove");
    // The folder and the link fit the pattern and carry the dead id, yet must stay. The link leads
    // to a regular file, so the sweep has to judge the link itself and not what it points to.
    fs::create_directory(dir / ("folder." + dead + "-1.tmp"));
    fs::create_symlink("live.png.1-0.tmp", dir / ("link." + dead + "-2.tmp"));
    fs::create_directory(dir / "sub");
    // A matching file one level down shows that the sweep does not enter subfolders.
    WriteBytes(dir / "sub" / ("deeper." + dead + "-0.tmp"), "another folder");

    ASSERT_TRUE(WriteFileReplacing(FromPath(dir / "new.txt"), std::string("x")));
    // Everything but the two stale names, plus the new file. Sorted afterwards because Entries
    // returns sorted names.
    std::vector<std::string> expected = kept;
    expected.push_back("folder." + dead + "-1.tmp");
    expected.push_back("link." + dead + "-2.tmp");
    expected.push_back("new.txt");
    expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir), expected);
    EXPECT_EQ(Entries(dir / "sub"), std::vector<std::string>{"deeper." + dead + "-0.tmp"});
}
