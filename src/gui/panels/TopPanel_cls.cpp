#include "gui/panels/TopPanel_cls.h"

#include "core/sequence/SequenceRange.h"
#include "gui/Ids.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/widgets/NumberedPathRow.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(TopPanel_cls, wxPanel)
    EVT_TEXT(ID_MIN_INDEX, TopPanel_cls::OnRangeText)
    EVT_TEXT(ID_MAX_INDEX, TopPanel_cls::OnRangeText)
    EVT_TEXT(ID_CURRENT_INDEX, TopPanel_cls::OnCurrentText)
    EVT_COMMAND_SCROLL_CHANGED(ID_INDEX_SLIDER, TopPanel_cls::OnSliderChanged)
    EVT_COMMAND_SCROLL_THUMBTRACK(ID_INDEX_SLIDER, TopPanel_cls::OnSliderTrack)
    EVT_BUTTON(ID_SEQUENCE_RESUME, TopPanel_cls::OnResume)
wxEND_EVENT_TABLE()
// clang-format on

TopPanel_cls::TopPanel_cls(wxWindow* parent, ConfItemSTR_cls* lastOutput)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* rangeRow = new wxBoxSizer(wxHORIZONTAL);
    auto* currentRow = new wxBoxSizer(wxHORIZONTAL);
    auto* rangeColumn = new wxBoxSizer(wxVERTICAL);
    auto* currentColumn = new wxBoxSizer(wxVERTICAL);

    // Stretch spacers above and below centre each label vertically.
    auto addLabel = [this](wxBoxSizer* column, const wxString& text) {
        auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        column->AddStretchSpacer(1);
        column->Add(label, 0, wxEXPAND);
        column->AddStretchSpacer(1);
    };
    addLabel(rangeColumn, _("min/max"));
    addLabel(currentColumn, _("current"));

    auto makeText = [this](wxWindowID id, const wxString& value) {
        return new wxTextCtrl(this, id, value, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    };
    minText = makeText(ID_MIN_INDEX, "0");
    maxText = makeText(ID_MAX_INDEX, "100");
    currentText = makeText(ID_CURRENT_INDEX, "0");

    // After the index fields, so the tab order runs min, max, current, output.
    NumberedPathRowOptions output;
    output.label = _("output");
    output.buttonId = ID_TABLE_BROWSE;
    output.dialogMessage = _("Save Image File");
    output.wildcard = kImageWildcard;
    output.dialogStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    output.initialPath = "Samples/output0000.png";
    output.purpose = FilePurpose::SequenceOutput;
    outputRow = std::make_unique<NumberedPathRow>(this, output, lastOutput);
    outputText = outputRow->Field();
    browseButton = outputRow->Button();

    rangeRow->Add(rangeColumn, 0, wxEXPAND);
    rangeRow->Add(minText, 0, wxEXPAND);
    rangeRow->Add(maxText, 0, wxEXPAND);
    outputRow->AddTo(rangeRow);
    resumeButton = new wxButton(this, ID_SEQUENCE_RESUME, _("Resume"), wxDefaultPosition, wxDefaultSize,
                                0, wxDefaultValidator, "resumeButton");
    resumeButton->SetToolTip(_("Render the frames of the sequence that are not yet complete image files; the "
                               "others are kept"));
    rangeRow->Add(resumeButton, 0, wxEXPAND);

    slider = new wxSlider(this, ID_INDEX_SLIDER, 0, 0, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                          wxDefaultValidator, "slider");

    currentRow->Add(currentColumn, 0, wxEXPAND);
    currentRow->Add(currentText, 0, wxEXPAND);
    currentRow->Add(slider, 1, wxEXPAND);

    // As wide as the wider of its two labels, so it does not jump.
    playButton = new wxToggleButton(this, ID_PLAY_TOGGLE, _("Play"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "playButton");
    const int playWidth = std::max(playButton->GetSizeFromTextSize(playButton->GetTextExtent(_("Play"))).x,
                                   playButton->GetSizeFromTextSize(playButton->GetTextExtent(_("Stop"))).x);
    playButton->SetMinSize(wxSize(std::max(playWidth, playButton->GetBestSize().x), -1));
    rateSpin = new wxSpinCtrlEX(this, ID_PLAY_RATE, "24", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 60);
    auto* rateColumn = new wxBoxSizer(wxVERTICAL);
    addLabel(rateColumn, _("fps"));
    currentRow->Add(playButton, 0, wxEXPAND);
    currentRow->Add(rateSpin, 0, wxEXPAND);
    currentRow->Add(rateColumn, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(4));

    mainSizer->Add(rangeRow, 0, wxEXPAND);
    mainSizer->Add(currentRow, 0, wxEXPAND);
    SetSizer(mainSizer);
}

TopPanel_cls::~TopPanel_cls() = default;

int32_t TopPanel_cls::GetMinIndex() const
{
    return ParseIndex(minText->GetValue());
}

int32_t TopPanel_cls::GetMaxIndex() const
{
    return ParseIndex(maxText->GetValue());
}

int32_t TopPanel_cls::GetCurrentIndex() const
{
    return ParseIndex(currentText->GetValue());
}

float TopPanel_cls::GetNormalizedTime() const
{
    return NormalizedTime(GetCurrentIndex(), GetMinIndex(), GetMaxIndex());
}

void TopPanel_cls::SetCurrentIndex(int32_t index)
{
    currentText->SetValue(wxString::Format("%ld", static_cast<long>(index)));
}

wxString TopPanel_cls::GetOutputFileName(int32_t index)
{
    return outputRow->NameFor(index);
}

int TopPanel_cls::GetPlaybackRate() const
{
    return std::clamp(rateSpin->GetValue(), 1, 60);
}

void TopPanel_cls::SetPlaying(bool playing)
{
    if (playButton->GetValue() != playing)
        playButton->SetValue(playing);
    const wxString label = playing ? _("Stop") : _("Play");
    if (playButton->GetLabel() != label)
        playButton->SetLabel(label);
}

void TopPanel_cls::SyncSliderRange()
{
    // The slider shows the indices between the two fields whichever way
    // round they are; an empty range leaves it nothing to choose.
    const int32_t first = GetMinIndex();
    const int32_t end = GetMaxIndex();
    const int32_t low = std::min(first, end);
    const int32_t high = std::max(first, end);
    slider->Enable(low != high);
    if (low == shownMin && high == shownMax)
        return;
    shownMin = low;
    shownMax = high;
    slider->SetRange(low, high);
    // The range change can move the thumb without a change of value.
    ShowSliderValue(slider->GetValue());
}

void TopPanel_cls::SyncSliderValue()
{
    ShowSliderValue(std::clamp(GetCurrentIndex(), shownMin, shownMax));
}

void TopPanel_cls::ShowSliderValue(int value)
{
    if (slider->GetValue() == value)
        return;
    slider->SetValue(value);
    // GTK loses the redraw of a value set just before a generation blocks
    // the window (the next frame of a sequence, the image after it): the
    // thumb stays where it was. Ask again once the queued work is done.
    if (!redrawQueued)
    {
        redrawQueued = true;
        CallAfter([this] {
            redrawQueued = false;
            slider->Refresh();
        });
    }
}

void TopPanel_cls::OnRangeText(wxCommandEvent&)
{
    // Text events can arrive while the fields are still being created.
    if (slider == nullptr)
        return;
    SyncSliderRange();
    SyncSliderValue();
}

void TopPanel_cls::OnCurrentText(wxCommandEvent&)
{
    if (slider == nullptr)
        return;
    SyncSliderValue();
}

void TopPanel_cls::OnSliderChanged(wxScrollEvent& event)
{
    SyncSliderRange();
    const wxString position = wxString::Format("%d", event.GetPosition());
    if (currentText->GetValue() != position)
        currentText->SetValue(position);
    if (onScrub)
        onScrub(event.GetPosition());
}

void TopPanel_cls::OnResume(wxCommandEvent&)
{
    if (onResume)
        onResume();
}

void TopPanel_cls::OnSliderTrack(wxScrollEvent& event)
{
    // The frame under the thumb while it is dragged; the field follows only
    // when the drag ends.
    if (onScrub)
        onScrub(event.GetPosition());
    event.Skip();
}
