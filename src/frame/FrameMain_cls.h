#pragma once
// The program's only top-level window and the owner of the shared state:
// script text and path, current image, base images, table, the remembered
// paths. Every command arrives through the static event table.

#include "app/ConfItem.h"
#include "output/NumberedFileName.h"
#include "script/GenerationInputs.h"
#include "widgets/WidgetCommon_cls.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/splitter.h>

#include <atomic>
#include <cstdint>

class AppContext;
class LeftPanel_cls;
class PreviewPanel_cls;
class wxSpinEvent;

class FrameMain_cls : public wxFrame, public WidgetCommon_cls
{
public:
    FrameMain_cls(const wxString& title, AppContext* context);
    ~FrameMain_cls() override;

    // "Tintlathe ver 1.08" for a new script, else "Tintlathe - name.ext".
    void UpdateTitle();
    // The script text used before the editor exists: Samples/Default.txt, or
    // the built-in gradient when that cannot be read.
    static wxString InitialScriptText();

    // Sequence inputs the generator reads; the defaults until the sequence,
    // base image and table panels provide them.
    int32_t GetCurrentIndex() const { return currentIndex; }
    float GetNormalizedTime() const;
    wxString GetBaseImageFileName(int slot, int32_t index) const;
    wxString GetTableFileName(int32_t index) const;

    AppContext* appContext;
    wxSplitterWindow* splitter = nullptr;
    wxRibbonBar* ribbonBar = nullptr;
    wxRibbonToolBar* sequenceToolBar = nullptr;
    wxRibbonToolBar* baseImageToolBar = nullptr;
    wxRibbonToolBar* tableToolBar = nullptr;
    LeftPanel_cls* leftPanel = nullptr;
    PreviewPanel_cls* previewPanel = nullptr;
    wxImage* currentImage = nullptr;
    wxString scriptPath;
    wxString scriptText;
    GenerationInputs generationInputs;  // base image slots and table data
    ConfItemList_cls settingsSection;
    ConfItemSTR_cls lastScript;
    ConfItemSTR_cls lastOutput;
    ConfItemSTR_cls lastBaseImage;
    ConfItemSTR_cls lastTable;

    // Set by Escape during a generation; read by the engine.
    std::atomic<bool> cancelGeneration{false};

private:
    void BuildRibbon();
    void BuildMenus();
    // Shows the result of a generation: message, image, repaint.
    void ShowResult(RenderResult& result);
    // Checks the Escape key while a generation blocks the window.
    void PollEscape();

    void OnAbout(wxCommandEvent& event);
    void OnMenuToRibbon(wxCommandEvent& event);
    void OnRepaintPreview(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnSizeSpin(wxSpinEvent& event);
    void GenerateImage(wxRibbonToolBarEvent& event);

    int32_t currentIndex = 0;
    int32_t minIndex = 0;
    int32_t maxIndex = 100;
    NumberedFileName baseImageNames[2];
    NumberedFileName tableName;

    wxDECLARE_EVENT_TABLE();
};
