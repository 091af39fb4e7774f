#include "RenderTestUtil.h"
#include "core/engine/LuaState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{

// Sets the flag a moment after the render has started.
class DelayedCancel
{
public:
    explicit DelayedCancel(std::atomic<bool>& flag)
        : thread([&flag] {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              flag.store(true);
          })
    {
    }
    ~DelayedCancel() { thread.join(); }

private:
    std::thread thread;
};

RenderResult RenderCancelled(const wxString& body, std::vector<unsigned char>* image = nullptr)
{
    std::atomic<bool> cancel{false};
    RenderRequest request = MakeRequest(body, 8, 8);
    if (image != nullptr)
    {
        request.images[0].data = image->data();
        request.images[0].width = 4;
        request.images[0].height = 4;
    }
    request.cancel = &cancel;
    DelayedCancel canceller(cancel);
    return RenderScript(request);
}

}  // namespace

TEST(CancelAndLimits, CancelStopsRunawayScripts)
{
    std::vector<unsigned char> image(4 * 4 * 3, 100);
    const char* bodies[] = {
        "while true do end",
        // A script that catches the cancel error is stopped again outside.
        "while true do pcall(function() while true do end end) end",
        // Long C calls poll the flag too.
        "return C.GetRGBQuad(0, 0, 0, 1e9, 0, 0, 1e9, 1e9, 1e9)",
        "return C.GetRGBQuad(0, 0, 0, 1e9, 3, 2, 1e9, 1e9, 1e9)",
        "-- SERIAL\nwhile true do end",
        "-- SERIAL\nlocal t = {} for i = 1, 1e12 do t[i % 1000 + 1] = i end",
    };
    for (const char* body : bodies)
    {
        RenderResult result = RenderCancelled(body, &image);
        EXPECT_TRUE(result.cancelled) << body;
        EXPECT_TRUE(result.scriptError) << body;
        const auto lines = MessageLines(result);
        ASSERT_FALSE(lines.empty()) << body;
        for (const auto& line : lines)
            EXPECT_EQ(line, "cancelled") << body;
    }
}

TEST(CancelAndLimits, FlagSetBeforehandStopsAtOnce)
{
    std::atomic<bool> cancel{true};
    RenderRequest request = MakeRequest("return 1, 2, 3", 16, 16);
    request.cancel = &cancel;
    RenderResult result = RenderScript(request);
    EXPECT_TRUE(result.cancelled);
    // Once, however many bands it stopped.
    EXPECT_EQ(MessageLines(result), (std::vector<wxString>{"cancelled"}));
}

TEST(CancelAndLimits, GrowingTableMeetsTheMemoryCap)
{
    const char* bodies[] = {
        "local t = {} while true do t[#t + 1] = {} end",
        "local s = 'x' while true do s = s .. s end",
        "-- SERIAL\nlocal t = {} while true do t[#t + 1] = {1, 2, 3} end",
    };
    for (const char* body : bodies)
    {
        RenderRequest request = MakeRequest(body, 2, 4);
        request.memoryLimit = 32u << 20;
        RenderResult result = RenderScript(request);
        EXPECT_FALSE(result.cancelled);
        const auto lines = MessageLines(result);
        ASSERT_FALSE(lines.empty()) << body;
        for (const auto& line : lines)
            EXPECT_NE(line.find("not enough memory"), wxString::npos) << body << ": " << line;
    }
}

TEST(CancelAndLimits, CapTooSmallForTheLibrariesIsAMessageNotACrash)
{
    for (const char* body : {"return 1, 2, 3", "-- SERIAL\nreturn r, g, b"})
    {
        RenderRequest request = MakeRequest(body, 4, 4);
        request.memoryLimit = 2048;
        RenderResult result = RenderScript(request);
        EXPECT_TRUE(result.scriptError) << body;
        EXPECT_NE(result.messageText.find("not enough memory"), wxString::npos) << result.messageText;
    }
}

TEST(CancelAndLimits, WaitCallbackCanCancelInBothModes)
{
    // The window looks at the keyboard from this callback while it blocks.
    for (const char* body : {"while true do end", "-- SERIAL\nwhile true do end"})
    {
        std::atomic<bool> cancel{false};
        int calls = 0;
        RenderRequest request = MakeRequest(body, 8, 8);
        request.cancel = &cancel;
        request.onWait = [&] {
            if (++calls == 5)
                cancel.store(true);
        };
        RenderResult result = RenderScript(request);
        EXPECT_TRUE(result.cancelled) << body;
        EXPECT_GE(calls, 5) << body;
    }
}

namespace
{

// A per-pixel render cancelled through a flag on this function's stack, which
// is gone once it returns.
void RenderPerPixelWithAFlagThatGoesAway()
{
    std::atomic<bool> gone{true};
    RenderRequest request = MakeRequest("return 1, 2, 3", 4, 4);
    request.cancel = &gone;
    EXPECT_TRUE(RenderScript(request).cancelled);
}

// Calls a byte decoder 20000 times, then stores the last answer in red.
const char kDecodingLoop[] =
    "-- SERIAL\nlocal v = 0 for i = 1, 20000 do v = C.BytesToIntLE(i % 256, 0, 0, 0) end r[1][1] = v "
    "return r, g, b";
// Calls a byte decoder until cancelled.
const char kEndlessDecoding[] = "-- SERIAL\nwhile true do C.BytesToShortBE(1, 2) end";

}  // namespace

TEST(CancelAndLimits, WholeImageRenderAfterAPerPixelOneCancelsThroughItsOwnFlag)
{
    // The earlier render's flag stays set and alive.
    std::atomic<bool> earlier{true};
    {
        RenderRequest first = MakeRequest("return 1, 2, 3", 4, 4);
        first.cancel = &earlier;
        ASSERT_TRUE(RenderScript(first).cancelled);
    }
    // The whole-image render's host functions read its own flag, clear or
    // absent, not the earlier render's.
    std::atomic<bool> own{false};
    const std::atomic<bool>* const flags[] = {&own, nullptr};
    for (const std::atomic<bool>* flag : flags)
    {
        RenderRequest request = MakeRequest(kDecodingLoop, 2, 2);
        request.cancel = flag;
        RenderResult result = RenderScript(request);
        EXPECT_FALSE(result.cancelled);
        EXPECT_FALSE(result.scriptError);
        EXPECT_EQ(result.messageText, "");
        EXPECT_EQ(PixelAt(result, 0, 0)[0], 20000 % 256);
    }

    // The same after a render whose flag has gone out of scope.
    RenderPerPixelWithAFlagThatGoesAway();
    {
        std::atomic<bool> clear{false};
        RenderRequest request = MakeRequest(kDecodingLoop, 2, 2);
        request.cancel = &clear;
        RenderResult result = RenderScript(request);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.messageText, "");
    }

    // Its own flag, set a moment after the start, does stop it, while the
    // earlier flag is clear.
    earlier.store(false);
    std::atomic<bool> later{false};
    RenderRequest request = MakeRequest(kEndlessDecoding, 2, 2);
    request.cancel = &later;
    RenderResult result;
    {
        DelayedCancel canceller(later);
        result = RenderScript(request);
    }
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.messageText, "cancelled\n");
}

TEST(CancelAndLimits, LongErrorTextsAreCutWhereTheyLeaveTheInterpreter)
{
    const size_t cap = kMaxErrorTextBytes;
    const std::string fits(cap, 'x');
    EXPECT_EQ(CutErrorText(fits.data(), fits.size()), fits);
    // A two-byte character across the cut goes whole with the dropped part.
    const struct
    {
        std::string text;
        size_t kept;
        const char* ending;
    } cases[] = {
        {fits + "yz", cap, " (2 more bytes)"},
        {std::string(cap - 1, 'x') + "\xC3\xA9tail", cap - 1, " (6 more bytes)"},
        {std::string(3 * cap, 'x'), cap, " (131072 more bytes)"},
    };
    for (const auto& entry : cases)
    {
        const std::string cut = CutErrorText(entry.text.data(), entry.text.size());
        EXPECT_EQ(cut.compare(0, entry.kept, entry.text, 0, entry.kept), 0) << entry.ending;
        EXPECT_NE(static_cast<unsigned char>(cut[entry.kept]), 0xC3) << entry.ending;
        ASSERT_GT(cut.size(), entry.kept + std::strlen(entry.ending));
        EXPECT_EQ(cut.substr(cut.size() - std::strlen(entry.ending)), entry.ending);
        EXPECT_LT(cut.size(), entry.kept + 32) << entry.ending;
    }

    // What reaches the message box and standard error, in both modes.
    for (const char* body : {"error(string.rep('x', 200000), 0)", "-- SERIAL\nerror(string.rep('x', 200000), 0)"})
    {
        const RenderResult result = RenderScript(MakeRequest(body, 16, 16));
        ASSERT_EQ(result.errors.size(), 1u) << body;
        const wxString& text = result.errors[0].text;
        EXPECT_TRUE(text.StartsWith(wxString('x', 1000))) << body;
        // The ellipsis in the locale's encoding, or in letters it has.
        EXPECT_TRUE(text.EndsWith(wxString::FromUTF8("\xE2\x80\xA6 (134464 more bytes)"))
                    || text.EndsWith("... (134464 more bytes)"))
            << text.Right(40);
        EXPECT_LT(text.length(), cap + 32) << body;
        EXPECT_LT(result.messageText.length(), cap + 100) << body;
    }
}
