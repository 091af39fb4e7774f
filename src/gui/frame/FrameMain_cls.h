#pragma once
// The program's only top-level window and the owner of the shared state:
// script text and path, current image, base images, table, the remembered
// paths. Every command arrives through the static event table.

#include "core/settings/ConfItem.h"
#include "core/view/StatusFields.h"
#include "imageio/SaveImage.h"
#include "imageio/GenerationInputs.h"
#include "gui/widgets/WidgetCommon_cls.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/splitter.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdint>

class AppContext;
class LeftPanel_cls;
class PanelBaseImage_cls;
class PanelTable_cls;
class PreviewPanel_cls;
class TopPanel_cls;
class wxSpinEvent;
struct ScriptProblem;

class FrameMain_cls : public wxFrame, public WidgetCommon_cls
{
public:
    FrameMain_cls(const wxString& title, AppContext* context);
    ~FrameMain_cls() override;

    // "Tintlathe ver 1.08" for a new script, else "Tintlathe - name.ext";
    // a leading "*" while the script has unsaved changes.
    void UpdateTitle();
    // Whether the editor holds changes that were never saved.
    bool IsScriptModified() const;
    // Writes the editor's script to path (through a temporary file) and makes
    // it the current file. A failure is reported in the message box and
    // leaves the current path and title as they were.
    bool SaveScriptTo(const wxString& path);
    // Starts the background save of the current image; false when there is
    // none or the previous save failed (which is then reported).
    bool SaveImage(const wxString& path);
    // The script text used before the editor exists: Samples/Default.txt, or
    // the built-in gradient when that cannot be read.
    static wxString InitialScriptText();
    void SetStatusField(StatusField field, const wxString& text);
    wxString GetStatusField(StatusField field) const;

    AppContext* appContext;
    wxSplitterWindow* splitter = nullptr;
    wxRibbonBar* ribbonBar = nullptr;
    wxRibbonToolBar* sequenceToolBar = nullptr;
    wxRibbonToolBar* baseImageToolBar = nullptr;
    wxRibbonToolBar* tableToolBar = nullptr;
    LeftPanel_cls* leftPanel = nullptr;
    TopPanel_cls* topPanel = nullptr;
    PanelBaseImage_cls* baseImagePanel = nullptr;
    PanelTable_cls* tablePanel = nullptr;
    PreviewPanel_cls* previewPanel = nullptr;
    ImageSaver imageSaver;  // owns the save-ready byte
    wxImage* currentImage = nullptr;
    wxString scriptPath;
    wxString scriptText;
    GenerationInputs generationInputs;  // base image slots and table data
    bool sequenceActive = false;
    ConfItemList_cls settingsSection;
    ConfItemSTR_cls lastScript;
    ConfItemSTR_cls lastOutput;
    ConfItemSTR_cls lastBaseImage;
    ConfItemSTR_cls lastTable;

    // Set by Escape during a generation; read by the engine.
    std::atomic<bool> cancelGeneration{false};

    // Regenerate a moment after typing stops; off at every start.
    bool autoRefresh = false;
    wxTimer autoRefreshTimer;
    // How long an automatic generation may run before it is stopped.
    long autoRefreshTimeLimitMs = 3000;
    static constexpr int kAutoRefreshDelayMs = 500;

private:
    void BuildRibbon();
    void BuildMenus();
    void BuildStatusBar();
    void FitStatusFields();
    // Shows the result of a generation: message, image, repaint. False when
    // there is no new image (cancelled, or too large to allocate).
    bool ShowResult(RenderResult& result);
    // Checks the Escape key while a generation blocks the window.
    void PollEscape();
    void AdvanceSequence(int32_t seqIndex);
    void StartSequence();
    void StopSequence();
    // Reports a finished save that failed; false then (and a running
    // sequence stops).
    bool CheckSaveOutcome();
    // Asks before unsaved changes are thrown away; false means keep them.
    bool ConfirmDiscard();
    void MarkScriptSaved();

    void NewScript(wxRibbonToolBarEvent& event);
    void OpenScript(wxRibbonToolBarEvent& event);
    void SaveScript(wxRibbonToolBarEvent& event);
    void SaveScriptAs(wxRibbonToolBarEvent& event);
    void OnEditorChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSaveImage(wxCommandEvent& event);
    void OnPanelToggle(wxRibbonToolBarEvent& event);
    void OnSequenceToggle(wxRibbonToolBarEvent& event);
    void OnOpenInput(wxRibbonToolBarEvent& event);

    void OnAbout(wxCommandEvent& event);
    void OnMenuToRibbon(wxCommandEvent& event);
    void OnRepaintPreview(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnSizeSpin(wxSpinEvent& event);
    void GenerateImage(wxRibbonToolBarEvent& event);
    void OnGenerateMenu(wxCommandEvent& event);
    void OnAutoRefreshMenu(wxCommandEvent& event);
    void OnAutoRefreshTimer(wxTimerEvent& event);
    // Status bar and error mark after a generation. compileProblem is null
    // when the script compiled.
    void ReportGeneration(const RenderResult& result, const ScriptProblem* compileProblem, long elapsedMs,
                          bool timedOut);
    void ShowInputsStatus(float nt);

    // The editor text as last opened or saved, to tell unsaved changes.
    wxString savedScriptText;
    // Appended to the message box while a sequence runs (a warning).
    wxString sequenceNote;
    // A failed image write, shown again below the next generation's messages.
    wxString saveFailureNote;
    // Index of the frame the last save wrote, -1 for a single image.
    int32_t savingIndex = -1;
    bool saveUnreported = false;
    // A script that was cancelled or ran out of time: auto refresh leaves it
    // alone until its text changes.
    wxString stoppedScriptText;
    bool hasStoppedScript = false;
    bool autoRefreshRunning = false;
    int statusWidths[kStatusFieldCount] = {};

    wxDECLARE_EVENT_TABLE();
};
