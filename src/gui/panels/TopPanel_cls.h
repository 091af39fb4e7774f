#pragma once
// The sequence settings: first and end index, the current index with a
// slider, and the output path pattern with its save dialog. The index fields
// hold text; every reader parses it at the moment it reads it.

#include "core/files/NumberedFileName.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <cstdint>

class FrameMain_cls;
class wxScrollEvent;

class TopPanel_cls : public wxPanel, public WidgetCommon_cls
{
public:
    // mainFrame may be null: the save dialog then neither reads nor writes
    // the last-output setting.
    TopPanel_cls(wxWindow* parent, FrameMain_cls* mainFrame);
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

    FrameMain_cls* mainFrame;
    wxTextCtrl* minText = nullptr;
    wxTextCtrl* maxText = nullptr;
    wxTextCtrl* currentText = nullptr;
    wxTextCtrl* outputText = nullptr;
    wxButton* browseButton = nullptr;
    wxSlider* slider = nullptr;
    NumberedFileName outputName;

private:
    void SyncSliderRange();
    void SyncSliderValue();

    void OnBrowse(wxCommandEvent& event);
    void OnRangeText(wxCommandEvent& event);
    void OnCurrentText(wxCommandEvent& event);
    void OnSliderChanged(wxScrollEvent& event);

    wxDECLARE_EVENT_TABLE();
};
