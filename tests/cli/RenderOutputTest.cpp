// What -o and --animation do with each kind of name, and with a full disk:
// the renderer run as a user runs it, in a scratch working folder.

#include "../TempDir.h"

#include "ShellOutcome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Runs the built renderer through a shell in a scratch folder and judges each run by its exit
// status, its standard error and the bytes it leaves. The fixture's Render only builds the command
// text and Shell runs it, so a test can add a pipe or wrap the command first. One test walks a
// table of output names, one pipes images through standard output, and the last fills a small
// mounted disk and copies the evidence out before the mount disappears. The constant here is the
// eight-byte PNG signature; it holds no zero byte, so it converts to a std::string whole.
const char kPng[] = "\x89PNG\r\n\x1a\n";

class RenderOutput : public testing::Test
{
protected:
    TempDir folder;

    // Runs a shell line in the scratch folder, standard error captured.
    Outcome Shell(const std::string& line)
    {
        // The error file lies inside the scratch folder itself, so a test that lists the folder
        // meets stderr.txt there too.
        return RunShell(folder.path.string(), line, (folder.path / "stderr.txt").string());
    }

    // The caller's arguments come after the 32 by 32 size. The full-disk test passes a second
    // --width and --height this way and needs the later pair to win, as a 32 by 32 picture could
    // fit in the space left.
    static std::string Render(const std::string& arguments)
    {
        return "'" TINTLATHE_RENDER "' --image-a None --image-b None --table None --width 32 --height 32 "
               + arguments + " </dev/null";
    }

    // symlink_status looks at the link itself, not at its target, so this turns false if the link
    // was replaced by a regular file.
    bool IsLink(const char* name) const { return fs::is_symlink(fs::symlink_status(folder.path / name)); }
    bool StartsWith(const char* name, const std::string& prefix) const
    {
        // A file shorter than the prefix compares unequal, so an empty or cut file gives false.
        return ReadBytes(folder.path / name).compare(0, prefix.size(), prefix) == 0;
    }
};

// A null device the renderer may write without touching the machine's
// /dev: a node of the test's own where one can be made, the system's only
// where this user could not replace it anyway.
std::string NullDevice(const fs::path& folder)
{
    const fs::path own = folder / "null";
    // Device 1, 3 is the Linux null device. Making a node needs privileges, so for an ordinary
    // user this normally fails and the next line decides.
    if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return own.string();
    // An empty result means no device may be used, and the caller has to check for it.
    return access("/dev", W_OK) != 0 ? std::string("/dev/null") : std::string();
}

}  // namespace

// The cases share one folder and nothing is cleaned between them, so each needs file names of its
// own.
TEST_F(RenderOutput, EachKindOfOutputNameIsWrittenAsCpWouldOrRefused)
{
    WriteBytes(folder.path / "s.txt", "return x * 8, y * 8, 100\n");
    const std::string null = NullDevice(folder.path);
    struct Case
    {
        const char* what;
        std::string setup;  // shell
        std::string output;
        int status;
        std::string message;  // part of standard error
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a link to a file", "echo old >real.png && ln -s real.png link.png", "link.png", 0, "",
         [&] {
             EXPECT_TRUE(IsLink("link.png"));
             // The old content was plain text, so a PNG signature here shows that the target was
             // written through the link.
             EXPECT_TRUE(StartsWith("real.png", kPng));
         }},
        {"a relative link from another folder", "mkdir sub && echo old >rel.png && ln -s ../rel.png sub/l.png",
         "sub/l.png", 0, "",
         [&] {
             // The link's target counts from sub, not from the working folder: ../rel.png read
             // from sub is rel.png in the scratch folder.
             EXPECT_TRUE(IsLink("sub/l.png"));
             EXPECT_TRUE(StartsWith("rel.png", kPng));
         }},
        {"a dangling link", "ln -s made.png dangling.png", "dangling.png", 0, "",
         [&] {
             EXPECT_TRUE(IsLink("dangling.png"));
             EXPECT_TRUE(StartsWith("made.png", kPng));
         }},
        {"a pipe with a reader", "mkfifo fifo.png && { cat fifo.png >from-fifo.bin & }", "fifo.png", 0, "",
         [&] {
             // The reader was started in the background by the setup, as opening a pipe for
             // writing blocks until someone reads. It may still be copying when the renderer ends,
             // so it gets a moment to finish.
             Shell("wait; sleep 0.2");
             // Renaming a finished temporary over the name would have left a regular file here.
             EXPECT_EQ(fs::status(folder.path / "fifo.png").type(), fs::file_type::fifo);
             EXPECT_TRUE(StartsWith("from-fifo.bin", kPng));
         }},
        {"a read-only file", "echo keep >ro.png && chmod 444 ro.png", "ro.png", 2,
         "cannot write the image file \"ro.png\": it is read-only",
         [&] { EXPECT_EQ(ReadBytes(folder.path / "ro.png"), "keep\n"); }},
        {"a folder", "mkdir dir.png", "dir.png", 2, "cannot write the image file \"dir.png\": it is a folder",
         [&] { EXPECT_TRUE(fs::is_directory(folder.path / "dir.png")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Shell(c.setup).status, 0);
        const Outcome outcome = Shell(Render("s.txt -o " + c.output));
        EXPECT_EQ(outcome.status, c.status) << outcome.errors;
        // An empty message is a check too: a successful run must print nothing at all.
        if (c.message.empty())
            EXPECT_EQ(outcome.errors, "");
        else
            EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
        c.check();
    }
    // Skipping only here lets the table above run on every machine; a failure in it still counts.
    if (null.empty())
        GTEST_SKIP() << "no null device can be made here, and /dev is writable: the system's would be at risk";
    const Outcome outcome = Shell(Render("s.txt -o '" + null + "'"));
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(fs::status(null).type(), fs::file_type::character);
    // The walk is recursive because one case writes through a link in sub.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(RenderOutput, DashWritesOneImageToStandardOutputAndScriptPrintsGoToStandardError)
{
    // The print is tied to pixel (0, 0), so one render prints exactly one line.
    WriteBytes(folder.path / "s.txt", "if x == 0 and y == 0 then print('hello') end\nreturn x * 8, y * 8, 100\n");
    ASSERT_EQ(Shell(Render("s.txt -o file.png")).status, 0);
    // The reader checks the signature before it takes the rest.
    Outcome outcome = Shell(Render("s.txt -o -") + " | { head -c 8 | od -An -c | tr -d ' \\n' >signature.txt; "
                                                   "cat >/dev/null; }");
    // A pipeline's status is that of its last command, so this one is the reader's; the renderer's
    // own success shows in the bytes and messages.
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    // od shows 0x89 as octal 211 and 0x1a as 032, and writes \r and \n as a backslash and a
    // letter. tr removes only spaces and real line ends, so those escapes stay.
    EXPECT_EQ(ReadBytes(folder.path / "signature.txt"), "211PNG\\r\\n032\\n");
    outcome = Shell(Render("s.txt -o -") + " | cat >piped.png");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "hello\n");
    // A printed line that slipped into the stream would make the two files differ.
    EXPECT_EQ(ReadBytes(folder.path / "piped.png"), ReadBytes(folder.path / "file.png"));

    // --format chooses another one; a GIF goes down the same way.
    EXPECT_EQ(Shell(Render("s.txt -o - --format jpeg") + " | cat >piped.jpg").status, 0);
    EXPECT_TRUE(StartsWith("piped.jpg", "\xff\xd8\xff"));
    EXPECT_EQ(Shell(Render("s.txt --animation - --max 3") + " | cat >piped.gif").status, 0);
    EXPECT_TRUE(StartsWith("piped.gif", "GIF89a"));
    // The extension .dat names no image format, so the BMP header can only come from --format.
    EXPECT_EQ(Shell(Render("s.txt -o picture.dat --format bmp")).status, 0);
    EXPECT_TRUE(StartsWith("picture.dat", "BM"));

    // Many images cannot share one stream, and a terminal gets none.
    outcome = Shell(Render("s.txt -o - --sequence --max 3") + " | cat >none.bin");
    EXPECT_EQ(outcome.status, 0);  // cat's
    EXPECT_NE(outcome.errors.find("-o - writes one image to standard output, not a sequence of 3"), std::string::npos)
        << outcome.errors;
    EXPECT_EQ(ReadBytes(folder.path / "none.bin"), "");
    // These run without a pipe, so the status checked is the renderer's own.
    for (const char* arguments : {"-o - --format gif", "--animation a.gif --format png", "-o - --format tiff"})
    {
        outcome = Shell(Render(std::string("s.txt ") + arguments));
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_NE(outcome.errors.find("--format"), std::string::npos) << arguments << ": " << outcome.errors;
    }
}

// A full disk: every format over a good file of its kind. The disk is a
// small file system of the test's own, mounted in a private namespace.
TEST_F(RenderOutput, AFullDiskKeepsTheOldFileAndEndsWithAMessageAndStatusTwo)
{
    // Mounting needs root. For other users, -r maps the user to root inside a new user namespace,
    // where a tmpfs mount can be allowed.
    const std::string unshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
    if (Shell(unshare + " sh -c 'mkdir -p probe && mount -t tmpfs -o size=64k tmpfs probe'").status != 0)
        GTEST_SKIP() << "cannot mount a small file system for a full disk here: " << unshare
                     << " with mount -t tmpfs is not allowed (no root, no user namespaces)";
    WriteBytes(folder.path / "good.txt", "return 40, 80, 120\n");
    // Random pixels hardly compress, so the new file outgrows the free space in the compressed
    // formats too.
    WriteBytes(folder.path / "noise.txt", "return math.random(0, 255), math.random(0, 255), math.random(0, 255)\n");
    const struct
    {
        const char* name;
        const char* options;  // the output option, NAME standing for the name
        const char* message;
    } cases[] = {
        {"out.png", "-o", "the disk is full"},
        {"out.bmp", "-o", "the disk is full"},
        {"out.jpg", "-o", "the disk is full"},
        {"out.gif", "--max 12 --animation", "the disk is full"},
        {"out.mp4", "--max 12 --animation", "incomplete"},
        {"out.webm", "--max 12 --animation", "incomplete"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        ASSERT_EQ(Shell(Render(std::string("good.txt ") + c.options + " " + name)).status, 0);
        const std::string good = ReadBytes(folder.path / name);
        ASSERT_FALSE(good.empty());
        // The disk keeps 8 KiB free after the old file and a filler.
        const std::string inside =
            "mkdir -p disk && mount -t tmpfs -o size=1m tmpfs disk && cp " + name + " disk/ && "
            "{ dd if=/dev/zero of=disk/fill bs=4096 2>/dev/null; truncate -s -8192 disk/fill; } && cd disk && "
            "{ " + Render("--width 256 --height 256 ../noise.txt " + std::string(c.options) + " " + name)
            + " 2>../errors.txt; echo $? >../status.txt; } && cp " + name + " ../after.bin && ls -A >../listing.txt";
        // The mount ends with the namespace, so status, messages, copy and listing all go to the
        // folder above it. dd is meant to fail once the disk is full, hence the semicolon after
        // it, and echo ends its group with 0, so a failed render does not stop the copying. Status
        // 0 here therefore speaks for the set-up, not for the renderer.
        ASSERT_EQ(Shell(unshare + " sh -c '" + inside + "'").status, 0);
        EXPECT_EQ(ReadBytes(folder.path / "status.txt"), "2\n");
        const std::string errors = ReadBytes(folder.path / "errors.txt");
        EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_TRUE(ReadBytes(folder.path / "after.bin") == good) << "the old file was changed";
        // ls -A also lists names that begin with a dot, so a hidden temporary would show up as an
        // extra line.
        EXPECT_EQ(ReadBytes(folder.path / "listing.txt"), "fill\n" + name + "\n");
    }
}
