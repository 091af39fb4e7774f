// The program's labels through the Japanese catalogue the build compiles, and
// untouched in languages that have none.

#include "LanguageTestUtil.h"
#include "MainFrameFixture.h"
#include "core/params/ParamSession.h"
#include "gui/app/MyApp.h"
#include "gui/Ids.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Keeps what the library says, to show that a missing catalogue passes silently.
class LogCollector : public wxLog
{
public:
    // Texts in arrival order, so the comparison with an empty vector covers everything that was
    // logged.
    std::vector<wxString> messages;

protected:
    // Overriding the record-level hook takes the bare text before wxLog's default would add a
    // timestamp or prefix. Nothing is passed on, so nothing is displayed either.
    void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override
    {
        messages.push_back(text);
    }
};

class Translations : public testing::Test
{
protected:
    void TearDown() override
    {
        // TearDown runs even when a failed ASSERT ends the test early, so the language set there
        // does not carry over into the next test.
        RestoreUsersLanguage();
    }
};

}  // namespace

TEST_F(Translations, JapaneseCatalogueTranslatesTheLabels)
{
    // "ja_JP" is what a Japanese desktop asks for; the catalogue is filed under "ja".
    for (const char* language : {"ja", "ja_JP"})
    {
        SCOPED_TRACE(language);
        // Fatal on purpose: without the catalogue every comparison below would fail for the same
        // reason. It leaves the whole test, so a failure for "ja" also skips "ja_JP".
        ASSERT_TRUE(UseLanguage(language));
        EXPECT_EQ(wxGetTranslation("Save Image"), wxString::FromUTF8("画像を保存"));
        EXPECT_EQ(wxGetTranslation("File(&F)"), wxString::FromUTF8("ファイル(&F)"));
        // Translated first and formatted afterwards, so the Japanese text must itself carry a %d,
        // which puts the 12 in mid-sentence.
        EXPECT_EQ(wxString::Format(wxGetTranslation("The sequence stopped at index %d."), 12),
                  wxString::FromUTF8("シーケンスはインデックス 12 で停止しました。"));
        EXPECT_EQ(wxString::Format(wxGetTranslation("Cannot write the image file \"%s\"."), "out/a.png"),
                  wxString::FromUTF8("画像ファイル「out/a.png」を書き込めません。"));
    }
}

TEST_F(Translations, ParameterSessionSaysItsReasonsInTheUsersLanguage)
{
    ASSERT_TRUE(UseLanguage("ja"));
    ParamSession session;
    // The script declares one parameter, r, with default 0.5 and range 0 to 1.
    session.Detach("--@param { \"r\", 0.5, min = 0, max = 1 }\nreturn P.r, 0, 0");
    wxString why;
    // Without a file beside the script there is nowhere to keep a preset.
    EXPECT_FALSE(session.SavePreset("A", why));
    EXPECT_EQ(why, wxString::FromUTF8("先にスクリプトを保存してください。プリセットはその隣に保存されます。"));
    // The same string is reused, so the next comparison also shows that this call replaced the
    // reason left by SavePreset.
    EXPECT_FALSE(session.DeletePreset("A", why));
    EXPECT_EQ(why, wxString::FromUTF8("変更するパラメーターファイルがありません。"));
}

TEST_F(Translations, OtherLanguagesKeepTheLabelsAndSayNothing)
{
    // The level and the target are global to wxLog, so both are remembered here and put back after
    // the loop.
    const wxLogLevel level = wxLog::GetLogLevel();
    // Info and more severe records get through; debug and trace records are dropped and cannot
    // fail the test.
    wxLog::SetLogLevel(wxLOG_Info);
    auto collector = std::make_unique<LogCollector>();
    // SetActiveTarget does not take ownership: the unique_ptr still deletes the collector, so it
    // must stop being the target before the test ends.
    wxLog* previous = wxLog::SetActiveTarget(collector.get());
    for (const char* language : {"en", "en_US", "fr_FR", "de", "zh_CN"})
    {
        SCOPED_TRACE(language);
        UseLanguage(language);
        // With no translation to be found, wxGetTranslation hands back the string it was given.
        EXPECT_EQ(wxGetTranslation("Save Image"), "Save Image");
        EXPECT_EQ(wxGetTranslation("File(&F)"), "File(&F)");
    }
    // The loop holds only EXPECTs, so a wrong label cannot skip this restoring. The collector
    // stays alive, and its messages are read afterwards.
    wxLog::SetActiveTarget(previous);
    wxLog::SetLogLevel(level);
    EXPECT_EQ(collector->messages, std::vector<wxString>{});
}

namespace
{

// SetUp only picks the language; the test calls Start() itself, so Japanese is in force before
// that call.
class JapaneseWindow : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseLanguage("ja"));
    }
    void TearDown() override
    {
        // The base fixture cleans up first, and only then does the language change back.
        MainFrameFixture::TearDown();
        RestoreUsersLanguage();
    }
};

// Walks the window tree depth first and appends to the caller's vector. GetChildren gives direct
// children only, hence the recursion; the starting window's own label is not collected.
void CollectStaticTexts(wxWindow* window, std::vector<wxString>& labels)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (auto* text = wxDynamicCast(child, wxStaticText))
            labels.push_back(text->GetLabel());
        CollectStaticTexts(child, labels);
    }
}

}  // namespace

TEST_F(JapaneseWindow, LabelsMenusAndRibbonAreJapanese)
{
    Start();
    const auto ja = [](const char* text) { return wxString::FromUTF8(text); };

    wxRibbonPage* page = frame->Ribbon()->GetPage(0);
    EXPECT_EQ(page->GetLabel(), ja("ホーム"));
    std::vector<wxString> panelLabels;
    // Children of the page that are not panels are passed over. Comparing the whole vector checks
    // the panels' number and order as well as their names.
    for (wxWindow* child : page->GetChildren())
        if (auto* panel = wxDynamicCast(child, wxRibbonPanel))
            panelLabels.push_back(panel->GetLabel());
    EXPECT_EQ(panelLabels, (std::vector<wxString>{ja("ホーム"), ja("シーケンス"), ja("ベース画像"), ja("テーブル")}));

    // Menu titles keep their mnemonics, items their untranslated accelerators.
    wxMenuBar* bar = frame->GetMenuBar();
    // Fatal, because the lookups below use positions 0 to 3.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), ja("ファイル(&F)"));
    EXPECT_EQ(bar->GetMenuLabel(1), ja("編集(&E)"));
    EXPECT_EQ(bar->GetMenuLabel(2), ja("表示(&V)"));
    EXPECT_EQ(bar->GetMenuLabel(3), ja("ヘルプ(&H)"));
    const struct
    {
        int id;
        wxString label;
        // Spelled as wxAcceleratorEntry::ToString writes it, with Alt before Ctrl.
        wxString accel;
    } items[] = {
        {ID_MENU_NEW_SCRIPT, ja("新規スクリプト"), "Ctrl+N"},
        {ID_MENU_SAVE_SCRIPT_AS, ja("名前を付けてスクリプトを保存"), "Alt+Ctrl+S"},
        {wxID_EXIT, ja("終了"), "Ctrl+Q"},
        {wxID_ABOUT, ja("バージョン情報"), "F1"},
    };
    for (const auto& item : items)
    {
        wxMenuItem* menuItem = bar->FindItem(item.id);
        ASSERT_NE(menuItem, nullptr) << item.id;
        // GetItemLabelText strips mnemonics and the accelerator, so the plain title is compared
        // here and the shortcut separately below.
        EXPECT_EQ(menuItem->GetItemLabelText(), item.label);
        // GetAccel returns a new entry that the caller must delete.
        std::unique_ptr<wxAcceleratorEntry> accel(menuItem->GetAccel());
        ASSERT_NE(accel, nullptr) << item.id;
        EXPECT_EQ(accel->ToString(), item.accel);
    }

    wxWindow* saveImage = frame->FindWindow(ID_SAVE_IMAGE);
    ASSERT_NE(saveImage, nullptr);
    EXPECT_EQ(saveImage->GetLabel(), ja("画像を保存"));

    std::vector<wxString> labels;
    // Starts at the frame, so texts at any depth count. Only presence is checked: further labels
    // do no harm, but a match is on the whole string, including the spaces around the first one.
    CollectStaticTexts(frame, labels);
    for (const wxString& expected : {ja(" 画像サイズ "), ja("ベース画像_0"), ja("ベース画像_1"), ja("テーブル"),
                                     ja("最小/最大"), ja("現在"), ja("出力")})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected.utf8_str();
}
