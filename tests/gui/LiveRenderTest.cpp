// Renders for a value under the user's hand: never queued, the newest shown.

#include "GuiTestUtil.h"
#include "gui/run/LiveRender.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class LiveRenderTest : public testing::Test
{
protected:
    // A script slow enough that requests arrive while one is in flight; its
    // red channel says which value it was made for.
    int value = 0;
    int kept = 0;
    std::vector<int> shown;
    LiveRender live{LiveRenderHost{
        [this] {
            GenerationSettings settings;
            settings.request.scriptText = wxString::Format(
                "local s = 0 for i = 1, 2000 do s = s + math.sin(i) end return %d + s * 0, 0, 0", value);
            settings.request.width = 64;
            settings.request.height = 64;
            return settings;
        },
        [this] { ++kept; },
        [this](const wxString&, RenderResult& result, long) {
            ASSERT_TRUE(result.pixels.data);
            shown.push_back(result.pixels.data.get()[0]);
        }}};
};

}  // namespace

TEST_F(LiveRenderTest, ADragShowsItsNewestValueWithoutQueueingRenders)
{
    for (value = 1; value <= 30; ++value)
    {
        live.Request();
        Pump(5);
    }
    value = 30;
    ASSERT_TRUE(PumpUntil([&] { return !live.Busy() && !shown.empty() && shown.back() == 30; }, 10000));
    Pump(100);
    // The last request's value is the last shown, and nothing older follows it.
    EXPECT_EQ(shown.back(), 30);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1], shown[i]);
    const LiveRender::Counts& counts = live.GetCounts();
    // Each render started was shown or cancelled for a newer one; never more
    // than one waited.
    EXPECT_EQ(counts.started, counts.shown + counts.cancelled);
    EXPECT_LT(counts.started, 30u);
    EXPECT_EQ(kept, static_cast<int>(counts.started));
}

TEST_F(LiveRenderTest, DroppedRequestsShowNothing)
{
    value = 7;
    live.Request();
    live.Request();
    live.Drop();
    ASSERT_TRUE(PumpUntil([&] { return !live.Busy(); }, 10000));
    Pump(100);
    EXPECT_TRUE(shown.empty());
}
