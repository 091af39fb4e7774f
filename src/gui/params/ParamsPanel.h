#pragma once
// The Parameters panel: one widget per declared parameter, in script
// order under its group, a value field for typed values, Reset all,
// Randomize and the presets. It shows the ParamSession it owns; the window
// renders whatever the session holds.

#include "core/params/ParamSession.h"

#include <wx/scrolwin.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxSlider;
class wxTextCtrl;

struct ParamsPanelHost
{
    // The values changed: render them. final is false while a drag goes on
    // (a parameter declared live = false then waits for the release).
    std::function<void(bool final)> render;
    // The panel appeared or went (a script with or without parameters).
    std::function<void()> shownChanged;
    // A line for the message box.
    std::function<void(const wxString& line)> message;
    // Randomize's seed: each call gives the next.
    std::function<uint64_t()> nextSeed;
};

class ParamsPanel : public wxScrolledWindow
{
public:
    ParamsPanel(wxWindow* parent, ParamsPanelHost host);
    ~ParamsPanel() override;

    ParamSession& Session() { return session; }
    const ParamSession& Session() const { return session; }

    // The editor's text changed: new declarations, kept values.
    void ScriptChanged(const wxString& text);
    // A script opened from path (or, with path empty, a new one); returns
    // what the user should read about its parameter file. Store the last
    // values (StoreLast) before the editor's text is replaced.
    wxString ScriptOpened(const wxString& path, const wxString& text);
    // The script was saved (under path): the last values go beside it.
    void ScriptSaved(const wxString& path);
    // Writes the last values; said in the message box when it fails.
    void StoreLast();

    // Value changes from elsewhere (a handle on the preview) during a drag.
    void BeginGesture();
    void SetPoint(const std::string& name, const ParamPoint& point);
    void EndGesture();

    void ResetAll();
    void Randomize();
    bool Undo();
    bool Redo();
    void ApplyPreset(const std::string& name);
    bool SavePresetAs(const std::string& name);
    bool DeleteSelectedPreset();

    // The panel's controls by name ("param.radius.slider", "paramRandomize",
    // ...), for the widget map and the tests.
    std::vector<std::pair<wxString, wxWindow*>> NamedControls() const;
    wxWindow* FindControl(const wxString& name) const;
    // The panel's least width.
    static int MinWidth(wxWindow* window);

private:
    struct Row;
    void Rebuild();
    void ShowValues();
    void ShowValue(Row& row);
    void BuildRow(wxWindow* parent, wxSizer* sizer, const ParamDeclaration& declaration);
    void FillPresets();
    // After any change of the values: the widgets show them, the window renders.
    void Changed(bool final);
    void CommitField(Row& row, wxTextCtrl* field);
    void StepRow(Row& row, int steps, bool coarse, bool fine);
    void BindValueKeys(wxWindow* window, Row& row);
    void BindUndo(wxWindow* window);
    void Report(const std::string& error);
    const ParamDeclaration* DeclarationOf(const Row& row) const;

    ParamsPanelHost host;
    ParamSession session;
    std::vector<std::unique_ptr<Row>> rows;
    std::vector<std::pair<wxString, wxWindow*>> named;
    wxButton* resetAllButton = nullptr;
    wxButton* randomizeButton = nullptr;
    wxChoice* presetChoice = nullptr;
    wxButton* savePresetButton = nullptr;
    wxButton* deletePresetButton = nullptr;
    char decimalSeparator = '.';
};
