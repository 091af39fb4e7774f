#pragma once
// The program's only top-level window: layout, menus and the ribbon, the
// script document, the image on show, and the forwarding of commands to the
// rooms that do the work (playback, sequence, export, auto refresh). Every
// command arrives through the static event table.

#include "core/files/ScriptDocument.h"
#include "core/settings/RememberedPaths.h"
#include "core/settings/RenderThreadsSetting.h"
#include "core/settings/WatchScriptFileSetting.h"
#include "core/settings/FastEngineSetting.h"
#include "core/view/StatusFields.h"
#include "gui/frame/ModalDialogWatch.h"
#include "gui/run/GenerationReason.h"
#include "gui/run/GenerationRun.h"
#include "gui/widgets/WidgetCommon_cls.h"
#include "imageio/GenerationInputs.h"
#include "imageio/SaveImage.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/splitter.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AnimationExporter;
class AutoRefresh;
class ExamplesMenu;
class LeftPanel_cls;
class LiveRender;
class ParamsPanel;
class PointHandles;
class ProblemOverlay;
class PanelBaseImage_cls;
class PanelTable_cls;
class PlaybackController;
class PreviewPanel_cls;
class RecentScriptsMenu;
class RenderCommandCopy;
class ScriptFileWatch;
struct RenderCommandState;
class ScriptRecovery;
class SequenceSession;
class TopPanel_cls;
class TraceController;
class TracePane;
class WidgetMap;
class wxSpinEvent;
struct PixelBuffer;
struct RenderedFrame;

class FrameMain_cls : public wxFrame, public WidgetCommon_cls
{
public:
    // Quit writes the remembered paths to settingsPath.
    FrameMain_cls(const wxString& title, const wxString& settingsPath);
    ~FrameMain_cls() override;

    // The document's title for the editor's text.
    void UpdateTitle();
    // Whether the editor holds changes that were never saved.
    bool IsScriptModified() const;
    // Writes the editor's script to path (through a temporary file) and makes
    // it the current file. A failure is reported in the message box and
    // leaves the current path and title as they were.
    bool SaveScriptTo(const wxString& path);
    // Starts the background save of the current image; false when there is
    // none or the previous save failed (which is then reported).
    [[nodiscard]] bool SaveImage(const wxString& path);
    // The script text used before the editor exists: Samples/Default.txt, or
    // the built-in gradient when that cannot be read.
    static wxString InitialScriptText();
    void SetStatusField(StatusField field, const wxString& text);
    wxString GetStatusField(StatusField field) const;

    // The one way into a generation: reads the panels, renders (Escape
    // cancels), shows the result and moves a running sequence on.
    void Generate(GenerationReason reason);
    // Queues a generation as a click of the refresh tool, so it runs once
    // the events already waiting have been handled.
    void RequestGeneration(GenerationReason reason);
    // Renders the Sequence page's range at the current size into one
    // animation file (the extension says which kind); Escape cancels. The
    // message box says how it went; true when the file was written.
    bool ExportAnimation(const wxString& path);
    // Offers the newest copy left by a Tintlathe that did not end cleanly.
    void OfferRecoveredScript();
    // Reads path into the editor as Open does once a file is chosen (no
    // question asked): the remembered path and the recent list follow, and
    // a generation unless told not to. False, said in the message box, when
    // the file cannot be read; the editor keeps its script then.
    bool OpenScriptFile(const wxString& path, bool generate = true);
    // The files named on the command line: the first is opened before the
    // first image, which then shows it; what was not opened is said below
    // that image's messages.
    void OpenStartFiles(const std::vector<wxString>& files);
    // File > Open Recent's entry: a file gone is said and taken off the
    // list; otherwise unsaved changes are asked about, then it is opened.
    void OpenRecentScript(const wxString& path);
    // File > Examples' entry: unsaved changes are asked about, then a copy
    // of the file becomes a new script without a file (Save asks for a name).
    // False, said, when it was not opened.
    bool OpenExampleScript(const wxString& path);

    // The parts, for the application and the tests.
    LeftPanel_cls* Left() const { return leftPanel; }
    TopPanel_cls* Top() const { return topPanel; }
    PanelBaseImage_cls* BaseImages() const { return baseImagePanel; }
    PanelTable_cls* Table() const { return tablePanel; }
    PreviewPanel_cls* Preview() const { return previewPanel; }
    ParamsPanel* Params() const { return paramsPanel; }
    PointHandles& Handles() { return *pointHandles; }
    ProblemOverlay& Problems() { return *problemOverlay; }
    LiveRender& Live() { return *liveRender; }
    wxSplitterWindow* Splitter() const { return splitter; }
    wxRibbonBar* Ribbon() const { return ribbonBar; }
    wxRibbonToolBar* SequenceTools() const { return sequenceToolBar; }
    wxRibbonToolBar* BaseImageTools() const { return baseImageToolBar; }
    wxRibbonToolBar* TableTools() const { return tableToolBar; }
    // The image on show; null before the first generation.
    const wxImage* CurrentImage() const { return currentImage.get(); }
    RememberedPaths& Remembered() { return remembered; }
    const ScriptDocument& Document() const { return document; }
    const SequenceSession& Sequence() const { return *sequence; }
    PlaybackController& Playback() { return *playback; }
    AutoRefresh& AutoRefresher() { return *autoRefresh; }
    AnimationExporter& Exporter() { return *exporter; }
    ImageSaver& Saver() { return imageSaver; }
    const ScriptRecovery* Recovery() const { return recovery.get(); }
    const RecentScriptsMenu& RecentScripts() const { return *recentScripts; }
    const ExamplesMenu& Examples() const { return *examples; }
    RenderCommandCopy& RenderCommand() { return *renderCommand; }
    ScriptFileWatch& FileWatch() { return *fileWatch; }
    TraceController& Trace() { return *trace; }
    TracePane* TracePanel() const { return tracePane; }

private:
    void BuildRibbon();
    void BuildMenus();
    void BuildStatusBar();
    // The window as "Copy Render Command" reads it.
    RenderCommandState RenderCommandNow();
    // The rooms, each with the little of the window it needs.
    void BuildControllers();
    // The Parameters panel, its handles on the preview and its live render.
    void BuildParams();
    // The panel came or went: room for it, or back to the splitter.
    void FitParamsPanel();
    // The pixel trace: its pane beside the message box and Edit > Trace Pixel
    // (FrameTrace.cpp).
    void BuildTrace();
    // The trace pane came or went: the left pane keeps room for it.
    void FitTracePane();
    void OnTracePixelMenu(wxCommandEvent& event);
    // Neither pane of the splitter may be narrower than what it holds needs.
    void FitSplitterMinimum();
    // One-line fields get their own Undo and Redo.
    void AttachFieldHistories();
    // Where the controls are, for TINTLATHE_WIDGET_MAP.
    void BuildWidgetMap(const wxString& path);
    void FitStatusFields();
    // Shows the result of a render of script, as every render is shown:
    // message box, image, status bar and error mark. False when there is no
    // new image (cancelled, or too large to allocate).
    bool ShowGeneration(const wxString& script, RenderResult& result, long elapsedMs, bool timedOut);
    // The message box and the image; false when there is no new image.
    bool ShowResult(RenderResult& result);
    // Status bar and error mark after a generation.
    void ReportGeneration(const RenderResult& result, long elapsedMs, bool timedOut);
    void ShowInputsStatus(float nt);
    // A frame handed over by the playback (the cache keeps its own); false
    // when there was no memory for the copy.
    bool ShowFrame(const PixelBuffer& frame);
    // What the engine needs for index of the current inputs, with the
    // window's cancel flag.
    GenerationSettings SettingsForIndex(const wxString& script, int32_t seqIndex, float nt);
    // Writes the recovery copy and ends the process at once: worker threads
    // stuck in a library call can be neither stopped nor joined. Returns,
    // after saying so, only when the copy could not be written.
    void QuitKeepingScript();
    // Adds a line below the message box's text.
    void AppendMessage(const wxString& line);
    // The sequence toggle's look: running, or back to unchecked.
    void ShowSequenceRunning(bool running);
    // Reports a finished save that failed; false then (and a running
    // sequence stops).
    bool CheckSaveOutcome();
    // Asks before unsaved changes are thrown away; false means keep them.
    bool ConfirmDiscard();
    void MarkScriptSaved();

    // Where files dropped from a file manager go (FileDrops.cpp).
    void BuildFileDrops();
    void OpenDroppedScript(const wxArrayString& files);
    // Names the files after the first, which were not opened; empty for one.
    static wxString NotOpenedNote(const wxArrayString& files);
    static wxString CannotOpenMessage(const wxString& path);
    // A dropped file as the base image slot (0, 1) or, for slot -1, the table.
    void UseDroppedInput(int slot, const wxArrayString& files);

    void NewScript();
    void OpenScript();
    void SaveScript();
    void SaveScriptAs();
    // Asks for a file name and saves there; false when cancelled or failed.
    bool AskAndSaveScript();
    // The menu item and the ribbon tool of a script command run it alike.
    void OnScriptCommand(wxCommandEvent& event);
    void OnEditorChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSaveImage(wxCommandEvent& event);
    void OnExportAnimation(wxCommandEvent& event);
    void OnPanelToggle(wxRibbonToolBarEvent& event);
    void OnSequenceToggle(wxRibbonToolBarEvent& event);
    void OnOpenInput(wxRibbonToolBarEvent& event);

    void OnAbout(wxCommandEvent& event);
    void OnRepaintPreview(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Undo and Redo go to the control that has the focus.
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void SendToFocus(int commandId);
    void OnQuit(wxCommandEvent& event);
    void OnSizeSpin(wxSpinEvent& event);
    void OnRefreshTool(wxRibbonToolBarEvent& event);
    void OnGenerateMenu(wxCommandEvent& event);
    void OnAutoRefreshMenu(wxCommandEvent& event);
    void OnWatchScriptFileMenu(wxCommandEvent& event);
    void OnWatchScriptFileUpdate(wxUpdateUIEvent& event);
    // Builds the watch of the script file and the inputs (ScriptFileWatching.cpp).
    void BuildFileWatch();
    // The question before a changed file replaces unsaved changes.
    bool AskReloadScript(const wxString& path);
    // Tells the watch which inputs the generation just shown read.
    void NoteInputsUsed(const GenerationSettings& settings);
    void OnPlayMenu(wxCommandEvent& event);
    void OnPlayToggle(wxCommandEvent& event);
    void OnPlayRate(wxSpinEvent& event);
    // Asks how many threads a render may use (0: automatic).
    void OnRenderThreadsMenu(wxCommandEvent& event);
    // The threads a render of the window uses now.
    int RenderThreads() const;
    void OnFastEngineMenu(wxCommandEvent& event);

    const wxString settingsPath;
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
    ParamsPanel* paramsPanel = nullptr;
    std::unique_ptr<PointHandles> pointHandles;
    std::unique_ptr<ProblemOverlay> problemOverlay;
    std::unique_ptr<LiveRender> liveRender;
    uint64_t randomSeed = 0;
    ImageSaver imageSaver;  // one save at a time, on its own thread
    // The last generated image; the preview points at it.
    std::unique_ptr<wxImage> currentImage;
    ScriptDocument document;
    GenerationInputs generationInputs;  // base image slots and table data
    RememberedPaths remembered;         // the settings file's section
    RenderThreadsSetting renderThreads;  // kept in the same section
    WatchScriptFileSetting watchScriptFile;  // and this
    FastEngineSetting fastEngine;        // Edit > Fast Engine, in the same section
    ModalDialogWatch modalDialogs;
    // The unsaved script's recovery copy in the user's data folder.
    std::unique_ptr<ScriptRecovery> recovery;
    GenerationGate generations;
    std::unique_ptr<SequenceSession> sequence;
    std::unique_ptr<PlaybackController> playback;
    std::unique_ptr<AnimationExporter> exporter;
    std::unique_ptr<AutoRefresh> autoRefresh;
    std::unique_ptr<ScriptFileWatch> fileWatch;
    std::unique_ptr<RecentScriptsMenu> recentScripts;
    std::unique_ptr<ExamplesMenu> examples;
    std::unique_ptr<RenderCommandCopy> renderCommand;
    TracePane* tracePane = nullptr;
    // Where the sash was before the trace pane widened the left pane; -1
    // while the pane is closed.
    int sashBeforeTrace = -1;
    int paneMinBeforeTrace = 0;
    std::unique_ptr<TraceController> trace;

    // The script text of the last render shown.
    wxString generatedScript;
    // A generation asked for while a modal dialog was open: it runs once the
    // dialog has closed.
    bool generationDeferred = false;
    GenerationReason deferredReason = GenerationReason::Command;
    // Why each queued click of the refresh tool was queued, by the number
    // its event carries; a real click carries none.
    std::map<long, GenerationReason> queuedReasons;
    long lastQueuedReason = 0;
    // A failed image write, shown again below the next generation's messages.
    wxString saveFailureNote;
    // What became of files handed over (not opened, cannot be read), shown
    // below the messages of the generation that follows.
    wxString fileNote;
    bool saveUnreported = false;
    int statusWidths[kStatusFieldCount] = {};
    std::unique_ptr<WidgetMap> widgetMap;

    wxDECLARE_EVENT_TABLE();
};
