#pragma once
// The sequence settings: first and end index, the current index with a
// slider, and the output path pattern with its save dialog. The index fields
// hold text; every reader parses it at the moment it reads it.

#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cstdint>
#include <functional>
#include <memory>

class ConfItemSTR_cls;
class wxSpinCtrlEX;
class NumberedPathRow;
class wxScrollEvent;

class TopPanel_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // The save dialog starts from and stores lastOutput; null: neither.
    TopPanel_cls(wxWindow* parent, ConfItemSTR_cls* lastOutput);
    ~TopPanel_cls() override;

    int32_t GetMinIndex() const;
    int32_t GetMaxIndex() const;
    int32_t GetCurrentIndex() const;
    // Unclamped: outside min ... max it leaves 0 ... 1, and max == min gives
    // an infinity or NaN.
    float GetNormalizedTime() const;
    // Sets the field's text, whose change event moves the slider.
    void SetCurrentIndex(int32_t index);
    // Takes the output field's text as the template first, so a typed path
    // counts without the dialog.
    wxString GetOutputFileName(int32_t index);
    // Frames per second chosen for playing the sequence (1 ... 60).
    int GetPlaybackRate() const;
    // The Play toggle's look: pressed and "Stop" while playing.
    void SetPlaying(bool playing);

    // Called with the index when the user moves the slider (drag or keys),
    // after the current field has followed.
    std::function<void(int32_t)> onScrub;
    // The Resume button: render the frames of the range not on disk yet.
    std::function<void()> onResume;

    wxTextCtrl* minText = nullptr;
    wxTextCtrl* maxText = nullptr;
    wxTextCtrl* currentText = nullptr;
    wxTextCtrl* outputText = nullptr;
    wxButton* browseButton = nullptr;
    wxButton* resumeButton = nullptr;
    wxSlider* slider = nullptr;
    wxToggleButton* playButton = nullptr;
    wxSpinCtrlEX* rateSpin = nullptr;

private:
    void SyncSliderRange();
    void SyncSliderValue();
    void ShowSliderValue(int value);

    void OnRangeText(wxCommandEvent& event);
    void OnCurrentText(wxCommandEvent& event);
    void OnSliderChanged(wxScrollEvent& event);
    void OnSliderTrack(wxScrollEvent& event);
    void OnResume(wxCommandEvent& event);

    std::unique_ptr<NumberedPathRow> outputRow;
    // The range the slider was last given, low to high.
    int32_t shownMin = 0;
    int32_t shownMax = 100;
    bool redrawQueued = false;

    wxDECLARE_EVENT_TABLE();
};
