/*
 * Builds the left pane, hands out the image size and script text, shows messages and searches the
 * script. A change of the editor's text queues a recolouring, which puts the whole text back to
 * the normal style and then greys the ranges CommentRanges finds. The search button and Return in
 * the search field only post ID_SEARCH; FindNext does the searching when it is called. The two
 * text styles are prepared once in the constructor and shared by loading and colouring.
 */
#include "panels/LeftPanel_cls.h"

#include "app/MyArtProvider.h"
#include "frame/FrameMain_cls.h"
#include "frame/Ids.h"
#include "widgets/Fonts.h"
#include "widgets/wxBitmapToggleButtonEX.h"
#include "widgets/wxSpinCtrlEX.h"

#include <wx/bmpbuttn.h>
#include <wx/dcscreen.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(LeftPanel_cls, wxPanel)
    EVT_BUTTON(ID_SEARCH_BUTTON, LeftPanel_cls::OnSearchButton)
wxEND_EVENT_TABLE()
// clang-format on

std::vector<std::pair<long, long>> CommentRanges(const wxString& text)
{
    // For "a --b\nc" the dashes are at 2 and the line break at 5, giving the range {2, 5}, and the
    // search resumes at 6. Further dashes on the same line are skipped that way, so a line yields
    // one range at most.
    std::vector<std::pair<long, long>> ranges;
    size_t from = 0;
    for (;;)
    {
        const size_t start = text.find("--", from);
        if (start == wxString::npos)
            break;
        size_t end = text.find('\n', start + 1);
        // A comment on the last line may have no line break; it then runs to the end of the text,
        // and the check below ends the loop.
        if (end == wxString::npos)
            end = text.length();
        ranges.emplace_back(static_cast<long>(start), static_cast<long>(end));
        from = end + 1;
        if (from >= text.length())
            break;
    }
    return ranges;
}

std::vector<int> EditorTabStops(int ppi, int spaceWidth)
{
    // 25.4 / ppi is the width of a pixel in millimetres; 40 is ten tenths times four spaces. At 96
    // ppi with a space 5 pixels wide the factor is about 52.9, so the stops are 0, 52, 105 and so
    // on, cut to whole numbers. A ppi of 0 or less counts as 96, which avoids dividing by zero.
    const float factor = static_cast<float>(25.4 / (ppi > 0 ? ppi : 96)) * 40.0f * static_cast<float>(spaceWidth);
    std::vector<int> stops;
    for (int i = 0; i < 10; ++i)
        stops.push_back(static_cast<int>(factor * static_cast<float>(i)));
    return stops;
}

LeftPanel_cls::LeftPanel_cls(wxWindow* parent, FrameMain_cls* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mainFrame(frame)
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* labelColumn = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);

    widthSpin = new wxSpinCtrlEX(this, ID_WIDTH_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    heightSpin = new wxSpinCtrlEX(this, ID_HEIGHT_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    for (wxSpinCtrlEX* spin : {widthSpin, heightSpin})
    {
        // The range comes before the value, so that 256 is judged by these limits and not by those
        // the control starts with.
        spin->SetRange(kMinImageSide, kMaxImageSide);
        spin->SetValue(256);
        // GTK draws its buttons beside the text: 90 pixels would hide one.
        spin->SetMinSize(wxSize(std::max(90, spin->GetBestSize().x), -1));
    }

    linkButton = new wxBitmapToggleButtonEX(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(24, 24), 0,
                                            wxDefaultValidator, "button");
    linkButton->SetBackgroundColour(GetBackgroundColour());
    linkButton->toggled = true;
    linkButton->SetArtIds(kArtUnlinked, kArtLinked);
    // GTK pads buttons: grow to fit the icon rather than clip it.
    linkButton->SetMinSize(linkButton->GetBestSize());

    auto* label = new wxStaticText(this, wxID_ANY, " " + _("Image Size") + " ", wxDefaultPosition, wxDefaultSize, 0,
                                   "staticText");
    // Equal spacers above and below keep the label in the middle of the row's height.
    labelColumn->AddStretchSpacer(1);
    labelColumn->Add(label, 0, wxEXPAND);
    labelColumn->AddStretchSpacer(1);
    sizeRow->Add(linkButton, 0, 0);
    sizeRow->Add(labelColumn, 1, wxEXPAND);
    sizeRow->Add(widthSpin, 0, wxEXPAND);
    sizeRow->Add(heightSpin, 0, wxEXPAND);

    auto* searchButton = new wxBitmapButton(this, ID_SEARCH_BUTTON,
                                            ProgramIcon(kArtSearch, wxSize(24, 24)),
                                            wxDefaultPosition, wxSize(36, -1), wxBU_AUTODRAW, wxDefaultValidator,
                                            "button");
    searchField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "text");
    // Asks for keys such as Return that panel navigation could otherwise take; OnSearchKey depends
    // on seeing them.
    searchField->SetWindowStyle(searchField->GetWindowStyle() | wxWANTS_CHARS);
    searchField->Bind(wxEVT_KEY_DOWN, &LeftPanel_cls::OnSearchKey, this);
    searchRow->Add(searchButton, 0, wxEXPAND);
    searchRow->Add(searchField, 1, wxEXPAND);

    editor = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1),
                                wxRE_MULTILINE | wxTE_PROCESS_TAB, wxDefaultValidator, "text");
    // Bound before the script is loaded below, so that loading it queues the first colouring too.
    editor->Bind(wxEVT_TEXT, &LeftPanel_cls::OnEditorText, this);
    messageBox = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1), wxTE_MULTILINE,
                                wxDefaultValidator, "text");

    mainSizer->Add(sizeRow, 0, wxEXPAND);
    mainSizer->Add(searchRow, 0, wxEXPAND);
    // The editor and the message box share the spare height four to one: of 500 pixels, 400 and
    // 100.
    mainSizer->Add(editor, 4, wxEXPAND);
    mainSizer->Add(messageBox, 1, wxEXPAND);

    // Without a loaded font table the system's normal font is used. The space is measured in the
    // same font the editor gets, or the tab stops would not fit the text.
    const wxFont& font = fontTable.empty() ? *wxNORMAL_FONT : fontTable[0];
    wxScreenDC screen;
    screen.SetFont(font);
    const std::vector<int> stops = EditorTabStops(screen.GetPPI().x, screen.GetTextExtent(" ").x);
    normalStyle = editor->GetDefaultStyle();
    normalStyle.SetTabs(wxArrayInt(stops.begin(), stops.end()));
    normalStyle.SetFont(font);
    normalStyle.SetTextColour(wxColour(0, 0, 0, 255));
    editor->SetDefaultStyle(normalStyle);
    // Copied once tabs and font are set, so the styles differ in colour alone and greying a
    // comment does not move its text.
    commentStyle = normalStyle;
    commentStyle.SetTextColour(wxColour(128, 128, 128, 255));

    if (mainFrame != nullptr)
        editor->SetValue(mainFrame->scriptText);
    SetSizer(mainSizer);
}

LeftPanel_cls::~LeftPanel_cls() = default;

int LeftPanel_cls::GetImageWidth() const
{
    // Clamped again on reading, so the caller gets 16 to 16384 whatever the control returns: 8
    // becomes 16 and 20000 becomes 16384.
    return std::clamp(widthSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

int LeftPanel_cls::GetImageHeight() const
{
    return std::clamp(heightSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

bool LeftPanel_cls::IsSizeLinked() const
{
    return linkButton->toggled;
}

wxString LeftPanel_cls::GetScriptText() const
{
    return editor->GetValue();
}

void LeftPanel_cls::SetScriptText(const wxString& text)
{
    // Inserted text takes the default style, so that is reset before the new script goes in.
    editor->SetDefaultStyle(normalStyle);
    editor->SetValue(text);
}

void LeftPanel_cls::SetMessageText(const wxString& text)
{
    messageBox->SetValue(text);
    messageBox->Refresh();
}

// Resetting everything first takes the grey off text that is no longer a comment. Offsets in the
// string from GetValue are used directly as editor positions, so the two must keep matching.
void LeftPanel_cls::ColourComments()
{
    if (editor == nullptr)
        return;
    const wxString text = editor->GetValue();
    const long length = static_cast<long>(text.length());
    // Restyles are not undo steps: wxRICHTEXT_SETSTYLE_NONE.
    // SetStyleEx takes the character range [start, end) here.
    if (length > 0)
        editor->SetStyleEx(wxRichTextRange(0, length), normalStyle, wxRICHTEXT_SETSTYLE_NONE);
    for (const auto& range : CommentRanges(text))
        if (range.second > range.first)
            editor->SetStyleEx(wxRichTextRange(range.first, range.second), commentStyle, wxRICHTEXT_SETSTYLE_NONE);
}

bool LeftPanel_cls::FindNext(bool wrapped)
{
    const wxString query = searchField->GetValue();
    if (query.empty())
    {
        searchField->SetFocus();
        return false;
    }
    const wxString text = editor->GetValue();
    const long caret = editor->GetInsertionPoint();
    // Starting one past the caret keeps a repeated search from finding the same match again. In
    // "ab ab" with the caret at 0, "ab" is found at 3; the next call starts at 4, finds nothing
    // and wraps to 0, unless wrapped is set.
    size_t found = text.find(query, static_cast<size_t>(caret) + 1);
    if (found == wxString::npos && !wrapped)
        found = text.find(query, 0);
    if (found == wxString::npos)
    {
        editor->SetInsertionPoint(caret);
        return false;
    }
    editor->SetInsertionPoint(static_cast<long>(found));
    editor->ShowPosition(static_cast<long>(found));
    editor->SetFocus();
    return true;
}

void LeftPanel_cls::OnSearchButton(wxCommandEvent&)
{
    PostMenuCommand(this, ID_SEARCH, wxEmptyString);
}

void LeftPanel_cls::OnSearchKey(wxKeyEvent& event)
{
    // Return is used up here; other keys are skipped on, or typing in the field would stop
    // working.
    if (event.GetKeyCode() == WXK_RETURN)
    {
        PostMenuCommand(this, ID_SEARCH, wxEmptyString);
        return;
    }
    event.Skip();
}

void LeftPanel_cls::OnEditorText(wxCommandEvent& event)
{
    // Restyling inside the change notification loses characters of a text
    // being set (wxRichTextCtrl), so the colouring runs right after it, once
    // for any number of changes in between.
    if (!colouringQueued)
    {
        colouringQueued = true;
        CallAfter([this] {
            // Cleared before the colouring, so that a change arriving during it can queue another
            // pass.
            colouringQueued = false;
            ColourComments();
            editor->Refresh(true);
        });
    }
    event.Skip();
}

void LeftPanel_cls::MarkErrorLine(int line)
{
    // Only remembered, nothing is redrawn here. 0 means no mark, so lines have to be counted from
    // 1.
    markedErrorLine = line;
}

void LeftPanel_cls::ClearErrorMark()
{
    markedErrorLine = 0;
}
