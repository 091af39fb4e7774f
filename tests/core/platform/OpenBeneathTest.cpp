/*
 * Opens files by relative path and checks that links are followed only while they stay below the
 * working folder. The fixture builds one folder to open from and a second one holding a file that
 * must stay out of reach. Each result is turned into a string, so content, refusals and errors are
 * compared in the same way. One test goes through a table of links, and the other two open in a
 * loop while renames or a changing link race with them.
 */
#include "core/platform/OpenBeneath.h"

#include "../../TempDir.h"
#include "SandboxTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <thread>

#ifdef __linux__

namespace
{

namespace fs = std::filesystem;

// The table and the swapped link run with both methods, so the two have to give the same answers.
const BeneathMethod kMethods[] = {BeneathMethod::Best, BeneathMethod::Walk};

const char* NameOf(BeneathMethod method)
{
    return method == BeneathMethod::Best ? "best" : "walk";
}

// "outside", "error N" or the file's content.
std::string Outcome(const BeneathFile& opened)
{
    // A refusal is told apart before any error is looked at, so "outside" never shows up as an
    // error text.
    if (opened.outside)
        return "outside";
    if (opened.file == nullptr)
        return "error " + std::string(std::strerror(opened.error));
    std::string text;
    char buffer[256];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), opened.file)) > 0)
        text.append(buffer, got);
    // The file is closed here, so a result can be passed in only once. The loops below open
    // thousands of files and would run out of descriptors otherwise.
    std::fclose(opened.file);
    return text;
}

class OpenBeneathTest : public testing::Test
{
protected:
    TempDir folder;
    TempDir away;

    void SetUp() override
    {
        WriteBytes(folder.path / "data.txt", "inside");
        fs::create_directory(folder.path / "sub");
        WriteBytes(folder.path / "sub" / "more.txt", "more");
        WriteBytes(away.path / "secret.txt", "secret");
    }

    void Link(const std::string& name, const std::string& target)
    {
        // The target is stored as text and need not exist. A relative one counts from the folder
        // the link is in: "../data.txt" in sub means data.txt at the top.
        fs::create_symlink(target, folder.path / name);
    }
};

}  // namespace

TEST_F(OpenBeneathTest, LinksAreFollowedOnlyWhileTheyStayBeneath)
{
    const std::string awayName = away.path.filename().string();
    Link("rel-inside", "data.txt");
    Link("sub/up", "../data.txt");
    Link("chain", "sub/up");
    Link("dirlink", "sub");
    // Points at its own folder, so sub/dot/dot/more.txt is just sub/more.txt.
    Link("sub/dot", ".");
    Link("abs-inside", (folder.path / "data.txt").string());
    Link("abs-outside", (away.path / "secret.txt").string());
    Link("abs-missing", (away.path / "missing.txt").string());
    Link("rel-outside", "../" + awayName + "/secret.txt");
    Link("rel-missing", "../" + awayName + "/missing/x.txt");
    // From sub, the first ".." reaches the top folder, which is allowed, and the second one leaves
    // it.
    Link("sub/deep", "../../" + awayName + "/secret.txt");
    // Ends at an inside file, but only by stepping out first, and that step alone is enough for a
    // refusal.
    Link("there-and-back", "../" + folder.path.filename().string() + "/data.txt");
    Link("loop", "loop");
    const struct
    {
        const char* path;
        std::string outcome;
    } cases[] = {
        {"data.txt", "inside"},
        {"sub/more.txt", "more"},
        {"rel-inside", "inside"},
        {"sub/up", "inside"},
        {"chain", "inside"},
        {"dirlink/more.txt", "more"},
        {"sub/dot/dot/more.txt", "more"},
        // Absolute links, and links whose ".." climbs out, are refused before
        // anything outside is looked at: an outside file that exists and one
        // that does not read alike.
        {"abs-inside", "outside"},
        {"abs-outside", "outside"},
        {"abs-missing", "outside"},
        {"rel-outside", "outside"},
        {"rel-missing", "outside"},
        {"sub/deep", "outside"},
        {"there-and-back", "outside"},
        {"missing.txt", "error " + std::string(std::strerror(ENOENT))},
        {"data.txt/x", "error " + std::string(std::strerror(ENOTDIR))},
        {"loop", "error " + std::string(std::strerror(ELOOP))},
    };
    WorkingFolder here(folder.path);
    for (BeneathMethod method : kMethods)
        for (const auto& entry : cases)
            EXPECT_EQ(Outcome(OpenBeneath(entry.path, method)), entry.outcome) << entry.path << ", " << NameOf(method);
}

TEST_F(OpenBeneathTest, RenamesElsewhereDoNotTurnAnswersIntoErrors)
{
    // The kernel's beneath lookup gives up on a ".." step when any rename in
    // the system races with it; other programs rename files all the time.
    WorkingFolder here(folder.path);
    // The ".." in the target is what makes the lookup sensitive to renames; a plain file would not
    // test it.
    Link("sub/up", "../data.txt");
    std::atomic<bool> stop{false};
    std::thread renamer([&] {
        const fs::path a = away.path / "a";
        const fs::path b = away.path / "b";
        WriteBytes(a, "x");
        while (!stop.load())
        {
            // With an error code a failed rename does not throw. An exception leaving the thread
            // would end the whole test program.
            std::error_code ignored;
            fs::rename(a, b, ignored);
            fs::rename(b, a, ignored);
        }
    });
    int wrong = 0;
    std::string first;
    for (int i = 0; i < 20000; ++i)
    {
        const std::string got = Outcome(OpenBeneath("sub/up", BeneathMethod::Best));
        // The counter moves only on a wrong answer, so first keeps the earliest one for the
        // message.
        if (got != "inside" && wrong++ == 0)
            first = got;
    }
    // Must come before the join, which would otherwise wait forever. The loop above uses no
    // ASSERT, since an early return would destroy a thread still running.
    stop.store(true);
    renamer.join();
    EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST_F(OpenBeneathTest, ASwappedLinkNeverLeadsOut)
{
    WorkingFolder here(folder.path);
    Link("swap", "data.txt");
    LinkSwapper swapper(folder.path / "swap", {"data.txt", (away.path / "secret.txt").string()});
    for (BeneathMethod method : kMethods)
    {
        int inside = 0;
        int refused = 0;
        const int opens = 3000;
        for (int i = 0; i < opens; ++i)
        {
            const std::string outcome = Outcome(OpenBeneath("swap", method));
            ASSERT_NE(outcome, "secret") << NameOf(method) << " after " << swapper.swaps.load() << " swaps";
            inside += outcome == "inside" ? 1 : 0;
            refused += outcome == "outside" ? 1 : 0;
        }
        // Besides content from inside, a refusal is the one other answer allowed. An error, say
        // from catching the link in mid-change, makes the sum fall short.
        EXPECT_EQ(inside + refused, opens) << NameOf(method);
    }
}

#endif
