#include "GuiTestUtil.h"
#include "core/engine/ImageLimits.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

class SpinCtrlFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "spin");
        panel = new wxPanel(frame);
        spin = new wxSpinCtrlEX(panel, 6016);
        spin->SetRange(kMinImageSide, kMaxImageSide);
        spin->SetValue(256);
        panel->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { reported.push_back(event.GetPosition()); });
        frame->Show();
        Pump(50);
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump(50);
    }

    // Text as the user leaves it before Enter: shown, not yet the value. The
    // base class takes a text that is no plain number as it stands.
    void Type(const wxString& text) { static_cast<wxSpinCtrl*>(spin)->SetValue(text); }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxSpinCtrlEX* spin = nullptr;
    std::vector<int> reported;  // value-changed events seen by the parent
};

}  // namespace

TEST(SpinText, LeadingNumberClampedToTheRange)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"300", 300},     {"0300", 300},   {"  42", 42},     {"+20", 20},      {"300px", 300},
        {"", 16},         {"abc", 16},     {"px300", 16},    {"5", 16},        {"-7", 16},
        {"16384", 16384}, {"16385", 16384}, {"99999999999999999999999", 16384},
        {"-99999999999999999999999", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxSpinCtrlEX::ParseSpinText(c.text, kMinImageSide, kMaxImageSide), c.value) << "'" << c.text << "'";
}

TEST_F(SpinCtrlFixture, CommitTakesOverTypedTextAndReportsAChange)
{
    Type("300px");
    EXPECT_EQ(spin->GetCommittedValue(), 256);
    EXPECT_TRUE(spin->CommitText());
    EXPECT_EQ(spin->GetValue(), 300);
    EXPECT_EQ(spin->GetCommittedValue(), 300);
    EXPECT_EQ(spin->GetTextValue(), "300");
    EXPECT_EQ(reported, (std::vector<int>{300}));

    // Nothing new: no event, and a second commit changes nothing.
    EXPECT_FALSE(spin->CommitText());
    Type("0300 ");
    EXPECT_FALSE(spin->CommitText());
    EXPECT_EQ(spin->GetTextValue(), "300");
    EXPECT_EQ(reported.size(), 1u);

    // Out of range and no number at all end at the bounds.
    Type("12abc");
    EXPECT_TRUE(spin->CommitText());
    EXPECT_EQ(spin->GetValue(), 16);
    Type("99999x");
    EXPECT_TRUE(spin->CommitText());
    EXPECT_EQ(spin->GetValue(), 16384);
    EXPECT_EQ(reported, (std::vector<int>{300, 16, 16384}));
}

TEST_F(SpinCtrlFixture, ValuesSetFromCodeAreTheCommittedOnes)
{
    spin->SetValue(640);
    EXPECT_FALSE(spin->CommitText());  // the text shows what was set
    spin->SetValue(70000);
    EXPECT_EQ(spin->GetCommittedValue(), 16384);
    spin->SetRange(16, 1000);
    EXPECT_EQ(spin->GetCommittedValue(), 1000);
    EXPECT_FALSE(spin->CommitText());
    EXPECT_TRUE(reported.empty());
}
