/*
 * Builds the left pane as a column of sizers: the size row, the search row, the editor with its
 * own scroll bar, and the message row. Most methods pass straight on to the editor or the fields.
 * A search from the button or the Return key is posted as a menu command, and FindNext does the
 * looking up with the field's text. The message row can take in a second pane, after which
 * FitMessageRow shares out the space again.
 */
#include "gui/panels/LeftPanel_cls.h"

#include "gui/app/MyArtProvider.h"
#include "gui/Ids.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/bmpbuttn.h>
#include <wx/intl.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(LeftPanel_cls, wxPanel)
    EVT_BUTTON(ID_SEARCH_BUTTON, LeftPanel_cls::OnSearchButton)
wxEND_EVENT_TABLE()
// clang-format on

LeftPanel_cls::LeftPanel_cls(wxWindow* parent, const wxString& scriptText)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    sizeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* labelColumn = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);

    widthSpin = new wxSpinCtrlEX(this, ID_WIDTH_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    heightSpin = new wxSpinCtrlEX(this, ID_HEIGHT_SPIN, wxEmptyString, wxDefaultPosition, wxSize(90, -1));
    for (wxSpinCtrlEX* spin : {widthSpin, heightSpin})
    {
        // The range goes first, because a wxSpinCtrl's default range ends at 100 and would not
        // admit 256.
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
    // A button is at least as wide as a labelled one unless told to fit its
    // content; GTK still pads it, so grow to fit the icon rather than clip it.
    linkButton->SetWindowStyle(linkButton->GetWindowStyle() | wxBU_EXACTFIT);
    // The best size may be cached from before the style changed; dropping it makes the next line
    // measure the button anew.
    linkButton->InvalidateBestSize();
    linkButton->SetMinSize(linkButton->GetBestSize());

    auto* label = new wxStaticText(this, wxID_ANY, " " + _("Image Size") + " ", wxDefaultPosition, wxDefaultSize,
                                   wxST_ELLIPSIZE_END, "staticText");
    // In a narrow pane the label gives way, never the fields beside it.
    label->SetMinSize(wxSize(0, -1));
    // Kept for GetWholeMinSize, which needs the label's full width although its minimum is 0.
    sizeLabel = label;
    // Equal spacers above and below centre the label vertically in the row.
    labelColumn->AddStretchSpacer(1);
    labelColumn->Add(label, 0, wxEXPAND);
    labelColumn->AddStretchSpacer(1);
    sizeRow->Add(linkButton, 0, 0);
    // The only item in the row with a proportion, so it takes the spare width and is the one that
    // shrinks.
    sizeRow->Add(labelColumn, 1, wxEXPAND);
    sizeRow->Add(widthSpin, 0, wxEXPAND);
    sizeRow->Add(heightSpin, 0, wxEXPAND);

    auto* searchButton = new wxBitmapButton(this, ID_SEARCH_BUTTON,
                                            ProgramIcon(kArtSearch, wxSize(24, 24)),
                                            wxDefaultPosition, wxSize(36, -1), wxBU_AUTODRAW, wxDefaultValidator,
                                            "button");
    searchField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "text");
    // Asks for keys such as Return to be delivered to the field, so that OnSearchKey sees them.
    searchField->SetWindowStyle(searchField->GetWindowStyle() | wxWANTS_CHARS);
    searchField->Bind(wxEVT_KEY_DOWN, &LeftPanel_cls::OnSearchKey, this);
    searchRow->Add(searchButton, 0, wxEXPAND);
    searchRow->Add(searchField, 1, wxEXPAND);

    editor = new ScriptEditor(this, scriptText);
    messageBox = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(240, -1), wxTE_MULTILINE,
                                wxDefaultValidator, "text");

    mainSizer->Add(sizeRow, 0, wxEXPAND);
    mainSizer->Add(searchRow, 0, wxEXPAND);
    editorScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    editor->UseScrollBar(editorScroll);
    auto* editorRow = new wxBoxSizer(wxHORIZONTAL);
    editorRow->Add(editor, 1, wxEXPAND);
    editorRow->Add(editorScroll, 0, wxEXPAND);
    // Editor and message row share the height left by the two fixed rows 4 to 1: of 500 pixels,
    // 400 and 100, as far as their minimum sizes allow.
    mainSizer->Add(editorRow, 4, wxEXPAND);
    messageRow = new wxBoxSizer(wxHORIZONTAL);
    messageRow->Add(messageBox, 1, wxEXPAND);
    mainSizer->Add(messageRow, 1, wxEXPAND);

    SetSizer(mainSizer);
}

LeftPanel_cls::~LeftPanel_cls() = default;

wxSize LeftPanel_cls::GetWholeMinSize() const
{
    wxSize least = GetSizer()->CalcMin();
    // The row's own minimum counts the label as 0 wide, so its best width is added: a row of 210
    // and a label of 80 need 290. A wider minimum from the other rows still wins.
    least.x = std::max(least.x, sizeRow->CalcMin().x + sizeLabel->GetBestSize().x);
    return least;
}

int LeftPanel_cls::GetImageWidth() const
{
    // The result stays within the limits whatever the field reports, so callers need not check it.
    return std::clamp(widthSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

int LeftPanel_cls::GetImageHeight() const
{
    return std::clamp(heightSpin->GetValue(), kMinImageSide, kMaxImageSide);
}

void LeftPanel_cls::CommitTypedSizes()
{
    widthSpin->CommitText();
    heightSpin->CommitText();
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
    editor->SetScriptText(text);
}

void LeftPanel_cls::SetMessageText(const wxString& text)
{
    // Replaces the whole text; a caller that wants to append must pass the old text along.
    messageBox->SetValue(text);
    messageBox->Refresh();
}

bool LeftPanel_cls::FindNext(bool wrapped)
{
    const wxString query = searchField->GetValue();
    if (query.empty())
    {
        // Puts the caret where the missing search text has to be typed.
        searchField->SetFocus();
        return false;
    }
    return editor->FindNext(query, wrapped);
}

void LeftPanel_cls::MarkErrorLine(int line)
{
    editor->MarkErrorLine(line);
}

void LeftPanel_cls::ClearErrorMark()
{
    editor->ClearErrorMark();
}

int LeftPanel_cls::GetMarkedErrorLine() const
{
    return editor->GetMarkedErrorLine();
}

void LeftPanel_cls::PlaceBesideMessages(wxWindow* pane)
{
    besideMessages = pane;
    // A sizer gives hidden windows no room, so the message box keeps the full row until the caller
    // shows the pane.
    pane->Hide();
    // With the message box at proportion 1, the pane gets three quarters of the spare width, after
    // a 2 pixel gap on its left.
    messageRow->Add(pane, 3, wxEXPAND | wxLEFT, 2);
}

void LeftPanel_cls::FitMessageRow()
{
    const bool beside = besideMessages != nullptr && besideMessages->IsShown();
    // The message box keeps room for a few words beside the pane.
    messageBox->SetMinSize(wxSize(beside ? messageBox->GetCharWidth() * 10 : 240, -1));
    // Against the editor's 4, a row at 3 gets 300 of 700 pixels, and at 1 it gets 140.
    if (wxSizerItem* row = GetSizer()->GetItem(messageRow))
        row->SetProportion(beside ? 3 : 1);
    // The new minimum size and proportion take effect only when the sizer lays out again, so this
    // comes last.
    Layout();
}

void LeftPanel_cls::Undo()
{
    editor->Undo();
}

void LeftPanel_cls::Redo()
{
    editor->Redo();
}

void LeftPanel_cls::OnSearchButton(wxCommandEvent&)
{
    // Posts the same command as Return in the search field, so both start a search in the same
    // way.
    PostMenuCommand(this, ID_SEARCH, wxEmptyString);
}

void LeftPanel_cls::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN)
    {
        PostMenuCommand(this, ID_SEARCH, wxEmptyString);
        return;
    }
    // Without this the text field would not get the key, and typing would do nothing.
    event.Skip();
}
