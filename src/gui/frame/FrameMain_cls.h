#pragma once
// The program's only top-level window and the owner of the shared state:
// script text and path, current image, base images, table, the remembered
// paths. Every command arrives through the static event table.

#include "core/files/ScriptDocument.h"
#include "core/sequence/FrameCache.h"
#include "core/sequence/PlaybackPlan.h"
#include "core/sequence/SequenceRunner.h"
#include "core/settings/RememberedPaths.h"
#include "core/view/StatusFields.h"
#include "gui/frame/ModalDialogWatch.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/widgets/WidgetCommon_cls.h"
#include "imageio/GenerationInputs.h"
#include "imageio/PlaybackRenderer.h"
#include "imageio/SaveImage.h"

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/splitter.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class LeftPanel_cls;
class PanelBaseImage_cls;
class PanelTable_cls;
class PreviewPanel_cls;
class TopPanel_cls;
class wxSpinEvent;
class wxThreadEvent;
struct ScriptProblem;
class WidgetMap;

// Why a generation runs. Only an automatic refresh is time-limited, and only
// sequence frames are saved; the rest is for the reader of a trace.
enum class GenerationReason : int
{
    Command = 0,    // the refresh tool, the Generate menu item, F5
    Startup,        // the first image once the window is up
    ScriptOpened,
    SequenceFrame,  // the next frame of a running sequence
    SequenceEnd,    // the image for index 0 after the last frame
    AutoRefresh,    // typing stopped with Auto Refresh on
};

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
    ImageSaver imageSaver;  // one save at a time, on its own thread
    // The last generated image; the preview points at it.
    std::unique_ptr<wxImage> currentImage;
    ScriptDocument document;
    GenerationInputs generationInputs;  // base image slots and table data
    SequenceRunner sequence;
    RememberedPaths remembered;  // the settings file's section

    // Set by Escape during a generation; read by the engine.
    std::atomic<bool> cancelGeneration{false};

    // Regenerate a moment after typing stops; off at every start.
    bool autoRefresh = false;
    wxTimer autoRefreshTimer;
    // How long an automatic generation may run before it is stopped.
    long autoRefreshTimeLimitMs = 3000;
    static constexpr int kAutoRefreshDelayMs = 500;

    // Playing the sequence in the preview: frames rendered ahead on a thread
    // of their own, kept in frameCache, shown by a timer at the chosen rate.
    bool IsPlaying() const { return playing; }
    void StartPlayback();
    void StopPlayback();
    // Shows the frame for index: from the cache at once, or once rendered.
    void ScrubTo(int32_t index);
    FrameCache frameCache{FrameCache::DefaultBound()};
    std::unique_ptr<PlaybackRenderer> frameRenderer;

    // The unsaved script's recovery copy in the user's data folder.
    std::unique_ptr<ScriptRecovery> recovery;
    // Offers the newest copy left by a Tintlathe that did not end cleanly.
    void OfferRecoveredScript();
    // A cancel that has not stopped the script after this long is a script
    // stuck inside one library call: the window offers to quit.
    static constexpr int kStuckScriptMs = 2000;

private:
    void BuildRibbon();
    void BuildMenus();
    void BuildStatusBar();
    // One-line fields get their own Undo and Redo.
    void AttachFieldHistories();
    // Where the controls are, for TINTLATHE_WIDGET_MAP.
    void BuildWidgetMap(const wxString& path);
    void FitStatusFields();
    // Shows the result of a generation: message, image, repaint. False when
    // there is no new image (cancelled, or too large to allocate).
    bool ShowResult(RenderResult& result);
    // What the engine needs for index of the current inputs, with the
    // window's cancel flag.
    GenerationSettings SettingsForIndex(const wxString& script, int32_t seqIndex, float nt);
    // Called while a generation runs: once its cancel has not taken effect
    // for kStuckScriptMs, says so and offers QuitKeepingScript.
    void CheckCancelTakesEffect();
    // Writes the recovery copy and ends the process at once: worker threads
    // stuck in a library call can be neither stopped nor joined. Returns,
    // after saying so, only when the copy could not be written.
    void QuitKeepingScript();
    // Saves the frame just shown and moves the index on.
    void AdvanceSequence(int32_t seqIndex);
    // Starts a run once the output name is known and, if files would be
    // overwritten, the user has agreed; otherwise puts the toggle back.
    void StartSequence();
    // Ends the run, puts the toggle back and says what was written.
    // complete: the range was done to its end.
    void StopSequence(bool complete = false);
    // The message box during a run: this frame's messages, where the frames
    // go, and frame k of N with the elapsed and remaining time.
    void ShowSequenceProgress(const wxString& frameMessages);
    // Adds a line below the message box's text.
    void AppendMessage(const wxString& line);
    // The toggle back to its unchecked look, nothing else.
    void ResetSequenceTool();
    // Reports a finished save that failed; false then (and a running
    // sequence stops).
    bool CheckSaveOutcome();
    // Asks before unsaved changes are thrown away; false means keep them.
    bool ConfirmDiscard();
    void MarkScriptSaved();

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
    void OnAutoRefreshTimer(wxTimerEvent& event);
    // Status bar and error mark after a generation.
    void ReportGeneration(const RenderResult& result, long elapsedMs, bool timedOut);
    void ShowInputsStatus(float nt);

    // What the frames are made from; a change throws the cached ones away.
    struct PlaybackContent
    {
        wxString script;
        wxString baseImages[2];
        wxString table;
        int32_t width = 0;
        int32_t height = 0;
        int32_t min = 0;
        int32_t max = 0;
        bool operator==(const PlaybackContent& other) const;
    };
    PlaybackContent CurrentPlaybackContent(const wxString& script) const;
    // Drops the frames when the content has changed; true then.
    bool CheckPlaybackContent(const PlaybackContent& content);
    // Frames in flight or queued are no longer wanted.
    void ForgetPendingFrames();
    GenerationSettings FrameSettings(int32_t index) const;
    void RenderNextFrame();
    void ShowFrame(int32_t index, const FramePtr& frame);
    void ShowPlaybackStatus();
    void OnPlayMenu(wxCommandEvent& event);
    void OnPlayToggle(wxCommandEvent& event);
    void OnPlayRate(wxSpinEvent& event);
    void OnPlaybackTimer(wxTimerEvent& event);
    void OnFrameRendered(wxThreadEvent& event);

    // The script text of the last generation.
    wxString generatedScript;
    // A generation is under way: its wait repaints the window, and nothing
    // may start another or close the window beneath it.
    bool generating = false;
    bool closeAfterGeneration = false;
    // A generation asked for while a modal dialog was open: it runs once the
    // dialog has closed.
    bool generationDeferred = false;
    GenerationReason deferredReason = GenerationReason::Command;
    ModalDialogWatch modalDialogs;
    // The running sequence: its clock, where it writes (and the warning for a
    // name without a number), the names written first and last, and the line
    // it leaves in the message box when it ends.
    wxStopWatch sequenceClock;
    wxString sequenceHeader;
    wxString sequenceFirstName;
    wxString sequenceLastName;
    wxString sequenceEndNote;
    // A failed image write, shown again below the next generation's messages.
    wxString saveFailureNote;
    bool saveUnreported = false;
    // A script that was cancelled or ran out of time: auto refresh leaves it
    // alone until its text changes.
    wxString stoppedScriptText;
    bool hasStoppedScript = false;
    bool autoRefreshRunning = false;
    // When the running generation's cancel was first seen, and when to
    // offer quitting next.
    bool cancelSeen = false;
    std::chrono::steady_clock::time_point nextStuckOffer;
    int statusWidths[kStatusFieldCount] = {};
    std::unique_ptr<WidgetMap> widgetMap;

    bool playing = false;
    wxTimer playbackTimer;
    PlaybackContent playbackContent;  // what frameCache holds frames of
    PlayRange playRange;
    wxString playbackScript;  // the script played; Auto Refresh updates it
    int32_t playIndex = 0;    // the frame to show next
    int32_t shownIndex = -1;  // the frame in the preview, -1 when none
    int32_t scrubTarget = -1;  // stopped: the frame to show once rendered
    uint64_t frameTag = 0;    // frames rendered under an older tag are stale
    wxStopWatch playbackClock;
    double frameDueMs = 0.0;
    long lastStatusMs = 0;
    long lastContentCheckMs = 0;
    FrameRateMeter rateMeter;

    wxDECLARE_EVENT_TABLE();
};
