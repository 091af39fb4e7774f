/*
 * Builds the main window and passes its commands on. The constructor works in dependency order:
 * panels and splitter, then menus and status bar, then the helpers that read those controls, and
 * last the recovery copy. Commands come in through the event table or through the key hook, which
 * sees keys before the focused control does. Several are not carried out here but sent on: undo to
 * the control with the focus, the ribbon's open tools to a panel's own browse button. Quit asks
 * about unsaved changes, writes the settings and closes with force, which the close handler tells
 * apart by whether the event can be vetoed.
 */
#include "gui/frame/FrameMain_cls.h"

#include "gui/app/DesktopFocus.h"
#include "gui/app/MyArtProvider.h"
#include "core/files/DataFolders.h"
#include "core/files/ExampleScripts.h"
#include "core/files/TextDecoding.h"
#include "core/settings/SettingsFile.h"
#include "gui/Ids.h"
#include "gui/frame/ExamplesMenu.h"
#include "gui/frame/FrameMinSize.h"
#include "gui/frame/MenuShortcuts.h"
#include "gui/frame/RecentScriptsMenu.h"
#include "gui/frame/RenderCommandCopy.h"
#include "gui/frame/ScriptRecovery.h"
#include "gui/frame/WidgetMap.h"
#include "gui/panels/LeftPanel_cls.h"
#include "gui/panels/PanelBaseImage_cls.h"
#include "gui/panels/PanelTable_cls.h"
#include "gui/panels/TopPanel_cls.h"
#include "gui/params/ParamsPanel.h"
#include "gui/params/PointHandles.h"
#include "gui/preview/ProblemOverlay.h"
#include "gui/run/LiveRender.h"
#include "gui/widgets/ToolkitFocus.h"
#include "gui/widgets/FieldUndo.h"
#include "gui/widgets/FileDialogEX.h"
#include "gui/preview/PreviewPanel_cls.h"
#include "gui/preview/ShowBitmap_cls.h"
#include "gui/run/AnimationExporter.h"
#include "gui/run/AutoRefresh.h"
#include "gui/run/ScriptFileWatch.h"
#include "gui/run/PlaybackController.h"
#include "gui/run/SequenceSession.h"
#include "gui/trace/TraceController.h"
#include "gui/trace/TracePane.h"
#include "gui/widgets/wxBitmapToggleButtonEX.h"
#include "gui/widgets/wxSpinCtrlEX.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>
#include <numeric>

namespace
{

// Floor in pixels for either splitter pane; FitSplitterMinimum raises it when a pane's contents
// need more.
constexpr int kMinSplitterPane = 120;

// Used by InitialScriptText when the sample file cannot be read. Red follows nx and green follows
// ny: at nx 0.5 and ny 1 the script returns r 127.5 and g 255, with the sequence index as blue.
const char kBuiltInScript[] = "-- predefined values\n"
                              "-- (x,y) pixel coordinate\n"
                              "-- (nx, ny) normalized coordinate (0 to 1)\n"
                              "-- (width, height) image size\n"
                              "-- (seqIndex) sequential index\n"
                              "-- (nt) normalized time (0-1)\n"
                              "-----------------------------------------------\n"
                              "local r=nx*255\n"
                              "local g=ny*255\n"
                              "local b=seqIndex\n"
                              "return r, g, b\n";

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(FrameMain_cls, wxFrame)
    EVT_CHAR_HOOK(FrameMain_cls::OnCharHook)
    EVT_MENU(wxID_ABOUT, FrameMain_cls::OnAbout)
    EVT_MENU(ID_MENU_OPEN_SCRIPT, FrameMain_cls::OnScriptCommand)
    EVT_MENU(ID_MENU_NEW_SCRIPT, FrameMain_cls::OnScriptCommand)
    EVT_MENU(ID_MENU_SAVE_SCRIPT, FrameMain_cls::OnScriptCommand)
    EVT_MENU(ID_MENU_SAVE_SCRIPT_AS, FrameMain_cls::OnScriptCommand)
    EVT_MENU(ID_REPAINT_PREVIEW, FrameMain_cls::OnRepaintPreview)
    EVT_MENU(ID_SEARCH, FrameMain_cls::OnSearch)
    EVT_MENU(wxID_UNDO, FrameMain_cls::OnUndo)
    EVT_MENU(wxID_REDO, FrameMain_cls::OnRedo)
    EVT_MENU(wxID_EXIT, FrameMain_cls::OnQuit)
    EVT_MENU(ID_MENU_GENERATE, FrameMain_cls::OnGenerateMenu)
    EVT_MENU(ID_MENU_AUTO_REFRESH, FrameMain_cls::OnAutoRefreshMenu)
    EVT_MENU(ID_MENU_WATCH_SCRIPT_FILE, FrameMain_cls::OnWatchScriptFileMenu)
    EVT_UPDATE_UI(ID_MENU_WATCH_SCRIPT_FILE, FrameMain_cls::OnWatchScriptFileUpdate)
    EVT_MENU(ID_MENU_EXPORT_ANIMATION, FrameMain_cls::OnExportAnimation)
    EVT_MENU(ID_MENU_PLAY, FrameMain_cls::OnPlayMenu)
    EVT_MENU(ID_MENU_RENDER_THREADS, FrameMain_cls::OnRenderThreadsMenu)
    EVT_MENU(ID_MENU_TRACE_PIXEL, FrameMain_cls::OnTracePixelMenu)
    EVT_MENU(ID_MENU_FAST_ENGINE, FrameMain_cls::OnFastEngineMenu)
    EVT_TOGGLEBUTTON(ID_PLAY_TOGGLE, FrameMain_cls::OnPlayToggle)
    EVT_SPINCTRL(ID_PLAY_RATE, FrameMain_cls::OnPlayRate)
    EVT_IDLE(FrameMain_cls::OnIdle)
    EVT_CLOSE(FrameMain_cls::OnClose)
    EVT_BUTTON(ID_SAVE_IMAGE, FrameMain_cls::OnSaveImage)
    EVT_SPINCTRL(ID_WIDTH_SPIN, FrameMain_cls::OnSizeSpin)
    EVT_SPINCTRL(ID_HEIGHT_SPIN, FrameMain_cls::OnSizeSpin)
    EVT_COMMAND(ID_TOOL_OPEN, wxEVT_RIBBONTOOLBAR_CLICKED, FrameMain_cls::OnScriptCommand)
    EVT_COMMAND(ID_TOOL_NEW, wxEVT_RIBBONTOOLBAR_CLICKED, FrameMain_cls::OnScriptCommand)
    EVT_COMMAND(ID_TOOL_SAVE, wxEVT_RIBBONTOOLBAR_CLICKED, FrameMain_cls::OnScriptCommand)
    EVT_COMMAND(ID_TOOL_SAVE_AS, wxEVT_RIBBONTOOLBAR_CLICKED, FrameMain_cls::OnScriptCommand)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_REFRESH, FrameMain_cls::OnRefreshTool)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_TOP_PANEL, FrameMain_cls::OnPanelToggle)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_SEQUENCE, FrameMain_cls::OnSequenceToggle)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_BASE_IMAGE_PANEL, FrameMain_cls::OnPanelToggle)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_OPEN_BASE_IMAGE_0, FrameMain_cls::OnOpenInput)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_OPEN_BASE_IMAGE_1, FrameMain_cls::OnOpenInput)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_TABLE_PANEL, FrameMain_cls::OnPanelToggle)
    EVT_RIBBONTOOLBAR_CLICKED(ID_TOOL_OPEN_TABLE, FrameMain_cls::OnOpenInput)
wxEND_EVENT_TABLE()
// clang-format on

FrameMain_cls::FrameMain_cls(const wxString& title, const wxString& settingsFilePath)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(920, 640), wxDEFAULT_FRAME_STYLE, "frame"),
      settingsPath(settingsFilePath),
      generations({this, nullptr, [this](const wxString& line) { AppendMessage(line); },
                   [this] { QuitKeepingScript(); }})
{
    // The three settings share the section that OnQuit hands to SaveSettingsFile, so one write
    // covers them together with the remembered paths.
    renderThreads.RegisterIn(remembered.section);
    watchScriptFile.RegisterIn(remembered.section);
    fastEngine.RegisterIn(remembered.section);
    // The ribbon must exist before it is added to the sizer below, and its toolbars before
    // BuildWidgetMap walks through them.
    BuildRibbon();
    // Hidden before they are ever drawn; the ribbon toggles show them.
    topPanel = new TopPanel_cls(this, &remembered.output);
    topPanel->Hide();
    baseImagePanel = new PanelBaseImage_cls(this, &remembered.baseImage);
    baseImagePanel->Hide();
    tablePanel = new PanelTable_cls(this, &remembered.table);
    tablePanel->Hide();

    // The ribbon and the three input panels are stacked at their own height, and the row with the
    // splitter takes what is left (proportion 1). A sizer gives a hidden window no room, so a
    // hidden panel costs nothing until it is shown and Layout runs.
    auto* vertical = new wxBoxSizer(wxVERTICAL);
    auto* horizontal = new wxBoxSizer(wxHORIZONTAL);

    // The two panes are children of the splitter, not of the frame; wxSplitterWindow can only
    // split its own children.
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH, "splitter");
    // With gravity 0 the left pane keeps its width when the window is resized, and the preview
    // takes the whole change.
    splitter->SetSashGravity(0.0);
    previewPanel = new PreviewPanel_cls(splitter);
    // InitialScriptText is static and touches no member, so it can supply the text before there is
    // an editor.
    leftPanel = new LeftPanel_cls(splitter, InitialScriptText());
    // Both callbacks may fire before BuildStatusBar has run; SetStatusField drops the text while
    // there is no bar.
    previewPanel->bitmapView->onPointerInfo = [this](const wxString& info) { SetStatusField(kStatusPointer, info); };
    leftPanel->editor->onCaretMoved = [this](long line, long column) {
        SetStatusField(kStatusCaret, wxString::Format("%s %ld, %s %ld", _("Ln"), line, _("Col"), column));
    };
    splitter->SplitVertically(leftPanel, previewPanel, 320);
    // Has to come before the sizers are filled, since paramsPanel is added to the row, and before
    // ScriptOpened is called on it.
    BuildParams();
    // Neither pane may go: nothing would bring it back. Both keep at least
    // the room the left panel's controls and the preview's zoom box and
    // "Save Image" button need, and a double-click on the sash, which would
    // unsplit, does nothing.
    FitSplitterMinimum();
    splitter->Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& event) { event.Veto(); });

    horizontal->Add(splitter, 1, wxEXPAND, 0);
    horizontal->Add(paramsPanel, 0, wxEXPAND, 0);
    vertical->Add(ribbonBar, 0, wxEXPAND, 0);
    vertical->Add(topPanel, 0, wxEXPAND, 0);
    vertical->Add(baseImagePanel, 0, wxEXPAND, 0);
    vertical->Add(tablePanel, 0, wxEXPAND, 0);
    vertical->Add(horizontal, 1, wxEXPAND, 0);
    SetSizer(vertical);

    // BuildMenus and BuildStatusBar need no panel, but what follows may report to the status bar
    // or look up menu items, so both stand ready first.
    BuildMenus();
    BuildStatusBar();
    // The starting script has no file, hence the empty path. Any text that comes back is added to
    // fileNote and waits there for the first generation's messages.
    fileNote += paramsPanel->ScriptOpened(wxEmptyString, leftPanel->GetScriptText());
    // The smallest window size depends on which panels are showing, so OnPanelToggle repeats this
    // call after each change.
    ApplyFrameMinSize(*this, *splitter, leftPanel->GetWholeMinSize());
    AttachFieldHistories();
    // Without the variable, or with an empty one, widgetMap stays null and no map is kept.
    wxString mapPath;
    if (wxGetEnv("TINTLATHE_WIDGET_MAP", &mapPath) && !mapPath.empty())
        BuildWidgetMap(mapPath);

    // Held by a plain pointer, so the destructor deletes it by hand.
    theFileDialog = new FileDialogEX(this);
    BuildFileDrops();

    // Queued: the first image is made once the event loop runs, after the
    // settings are read and the window is shown.
    RequestGeneration(GenerationReason::Startup);

    // Bound only now, after the editor has received its starting text, so filling it does not
    // reach OnEditorChanged as if the user had typed.
    leftPanel->editor->Bind(wxEVT_TEXT, &FrameMain_cls::OnEditorChanged, this);
    BuildControllers();
    BuildFileWatch();
    BuildTrace();
    // The values in force are the panel's, as for Save Image.
    renderCommand = std::make_unique<RenderCommandCopy>(
        this, [this] { return RenderCommandNow(); }, [this] { return paramsPanel->Session().Values(); },
        [this](const wxString& line) { AppendMessage(line); });
    // Makes the starting text the saved state. It comes before the recovery is built because each
    // snapshot's modified flag is judged against that state.
    MarkScriptSaved();
    // The path and text are read anew at each call, and the modified flag is worked out from the
    // very text in the snapshot, so the two agree.
    recovery = std::make_unique<ScriptRecovery>(UserDataFolder(), [this] {
        ScriptSnapshot snapshot;
        snapshot.path = document.Path();
        snapshot.text = leftPanel->GetScriptText();
        snapshot.modified = document.IsModified(snapshot.text);
        return snapshot;
    });
    // The gate was constructed in the initializer list, when there was no recovery object yet, so
    // it gets the pointer here. The object stays owned by the frame.
    generations.SetRecovery(recovery.get());
}

FrameMain_cls::~FrameMain_cls()
{
    // A frame in flight is cancelled and its thread joined before anything
    // it could report to goes.
    playback.reset();
    // These are reset by hand to fix the order. Left to the compiler, members go in reverse order
    // of declaration, which would take trace, fileWatch and autoRefresh down before playback and
    // liveRender.
    liveRender.reset();
    trace.reset();
    pointHandles.reset();
    problemOverlay.reset();
    autoRefresh.reset();
    fileWatch.reset();
    // Its entries read the controls, which are about to go.
    widgetMap.reset();
    delete theFileDialog;
    theFileDialog = nullptr;
}

void FrameMain_cls::FitSplitterMinimum()
{
    // wxSplitterWindow has one minimum for both panes, so the larger need wins: if the left panel
    // needs 300 and the preview 210, max(120, 300, 210) gives 300 to each. A minimum above zero
    // also keeps a drag of the sash from closing a pane. The sizers are asked afresh, so call this
    // again when a pane's contents change their needs.
    splitter->SetMinimumPaneSize(std::max({kMinSplitterPane, leftPanel->GetSizer()->CalcMin().x,
                                           previewPanel->GetSizer()->CalcMin().x}));
}

void FrameMain_cls::BuildRibbon()
{
    ribbonBar = new wxRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxRIBBON_BAR_DEFAULT_STYLE);
    auto* page = new wxRibbonPage(ribbonBar, wxID_ANY, _("Home"));
    // Each toolbar sits in a ribbon panel of its own. The style flag keeps that panel from
    // collapsing into a single button when the window gets narrow.
    auto makeToolBar = [page](const wxString& label, wxWindowID id) {
        auto* panel = new wxRibbonPanel(page, wxID_ANY, label, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                                        wxRIBBON_PANEL_NO_AUTO_MINIMISE);
        return new wxRibbonToolBar(panel, id, wxDefaultPosition, wxDefaultSize, 0);
    };

    wxRibbonToolBar* home = makeToolBar(_("Home"), ID_TOOLBAR_HOME);
    home->AddTool(ID_TOOL_NEW, ProgramIcon(kArtNew), wxEmptyString);
    home->AddSeparator();
    home->AddTool(ID_TOOL_OPEN, ProgramIcon(kArtOpenFile), wxEmptyString);
    home->AddTool(ID_TOOL_SAVE, ProgramIcon(kArtSaveFile), wxEmptyString);
    home->AddTool(ID_TOOL_SAVE_AS, ProgramIcon(kArtSaveFileAs), wxEmptyString);
    home->AddSeparator();
    home->AddTool(ID_TOOL_REFRESH, ProgramIcon(kArtRefresh), wxEmptyString);

    // This toolbar and the two after it are kept as members because code outside this method reads
    // their tools; the home toolbar is needed only here.
    sequenceToolBar = makeToolBar(_("Sequence"), ID_TOOLBAR_SEQUENCE);
    // A toggle tool keeps a pressed state, which OnPanelToggle reads from the event to decide
    // between showing and hiding.
    sequenceToolBar->AddToggleTool(ID_TOOL_TOP_PANEL, ProgramIcon(kArtImageSequence), wxEmptyString);
    sequenceToolBar->AddToggleTool(ID_TOOL_SEQUENCE, ProgramIcon(kArtSaveSequence), wxEmptyString);

    baseImageToolBar = makeToolBar(_("Base Image"), ID_TOOLBAR_BASE_IMAGE);
    baseImageToolBar->AddToggleTool(ID_TOOL_BASE_IMAGE_PANEL, ProgramIcon(kArtImage), wxEmptyString);
    baseImageToolBar->AddTool(ID_TOOL_OPEN_BASE_IMAGE_0, ProgramIcon(kArtOpenFile0), wxEmptyString);
    baseImageToolBar->AddTool(ID_TOOL_OPEN_BASE_IMAGE_1, ProgramIcon(kArtOpenFile1), wxEmptyString);

    tableToolBar = makeToolBar(_("Table"), ID_TOOLBAR_TABLE);
    tableToolBar->AddToggleTool(ID_TOOL_TABLE_PANEL, ProgramIcon(kArtTable), wxEmptyString);
    tableToolBar->AddTool(ID_TOOL_OPEN_TABLE, ProgramIcon(kArtOpenFile), wxEmptyString);

    // Must follow the last AddTool: the ribbon works out its layout here, and tools added later
    // would not appear until it is called again.
    ribbonBar->Realise();
}

void FrameMain_cls::BuildMenus()
{
    auto* file = new wxMenu;
    // The part after the tab is the shortcut. It stays outside the translated text, so a
    // translation cannot change or lose it.
    file->Append(ID_MENU_NEW_SCRIPT, _("New Script") + "\tCtrl+N");
    file->AppendSeparator();
    file->Append(ID_MENU_OPEN_SCRIPT, _("Open Script") + "\tCtrl+O");
    auto* recent = new wxMenu;
    file->Append(ID_MENU_OPEN_RECENT, _("Open Recent"), recent);
    // Beside the settings file; without one (no settings path) only in memory.
    const wxString recentList =
        settingsPath.empty() ? wxString()
                             : wxFileName(settingsPath).GetPathWithSep() + RecentFiles::kListFileName;
    // An empty list path is how the menu learns that there is no file to keep the list in. The
    // callback goes through OpenRecentScript, which asks about unsaved changes, and not straight
    // to OpenScriptFile.
    recentScripts = std::make_unique<RecentScriptsMenu>(this, recent, recentList,
                                                        [this](const wxString& path) { OpenRecentScript(path); });
    auto* exampleMenu = new wxMenu;
    file->Append(ID_MENU_EXAMPLES, _("Examples"), exampleMenu);
    std::vector<wxString> exampleFolders;
    for (const char* folder : kExampleFolders)
        exampleFolders.push_back(DataPath(folder));
    // The callback ends in OpenExampleScript, which opens a copy as a new script, so a later Save
    // cannot land on the example file itself.
    examples = std::make_unique<ExamplesMenu>(this, exampleMenu, exampleFolders,
                                              [this](const wxString& path) { OpenExampleScript(path); });
    file->Append(ID_MENU_SAVE_SCRIPT, _("Save Script") + "\tCtrl+S");
    file->Append(ID_MENU_SAVE_SCRIPT_AS, _("Save Script As") + "\tAlt+Ctrl+S");
    file->AppendSeparator();
    file->Append(ID_MENU_EXPORT_ANIMATION, _("Export Animation…"));
    file->AppendSeparator();
    file->Append(wxID_EXIT, _("Quit") + "\tCtrl+Q");
    auto* edit = new wxMenu;
    edit->Append(ID_SEARCH, _("Search") + "\tctrl+F");
    edit->AppendSeparator();
    edit->Append(wxID_UNDO, _("Undo") + "\tCtrl+Z");
    edit->Append(wxID_REDO, _("Redo") + "\tCtrl+Y");
    edit->AppendSeparator();
    edit->Append(ID_MENU_GENERATE, _("Generate") + "\tF5");
    edit->AppendCheckItem(ID_MENU_AUTO_REFRESH, _("Auto Refresh"));
    edit->AppendCheckItem(ID_MENU_WATCH_SCRIPT_FILE, _("Watch Script File"));
    // On by default; the settings may turn it off, and the menu follows when it opens.
    edit->Check(ID_MENU_WATCH_SCRIPT_FILE, true);
    edit->Append(ID_MENU_PLAY, _("Play/Stop Animation") + "\tF6");
    edit->Append(ID_MENU_TRACE_PIXEL, _("Trace Pixel") + "\tF8");
    edit->AppendSeparator();
    edit->Append(ID_MENU_COPY_RENDER_COMMAND, _("Copy Render Command"));
    edit->Append(ID_MENU_RENDER_THREADS, _("Render &Threads…"));
    edit->AppendCheckItem(ID_MENU_FAST_ENGINE, _("Fast Engine"));
    edit->Check(ID_MENU_FAST_ENGINE, fastEngine.On());
    auto* view = new wxMenu;
    view->AppendCheckItem(ID_MENU_SHOW_PROBLEMS, _("Show Problem Pixels"));
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, _("About") + "\tF1");

    auto* bar = new wxMenuBar;
    bar->Append(file, _("File(&F)"));
    bar->Append(edit, _("Edit(&E)"));
    bar->Append(view, _("View(&V)"));
    bar->Append(help, _("Help(&H)"));
    // From here the frame owns the bar, the bar its menus and the menus their submenus; none of
    // them may be deleted separately.
    SetMenuBar(bar);
}

void FrameMain_cls::BuildStatusBar()
{
    // The default style ends a text too long for its field with "..." and
    // shows the whole of it as a tooltip: long errors stay readable.
    wxStatusBar* bar = CreateStatusBar(kStatusFieldCount, wxSTB_DEFAULT_STYLE, wxID_ANY, "statusBar");
    // A narrower window leaves less room for the fixed fields.
    bar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitStatusFields();
        // Lets the bar handle its own resize as well; without this its fields would not be laid
        // out for the new size.
        event.Skip();
    });
    FitStatusFields();
}

// Needs an existing status bar, as there is no null check: it is called once the bar is created,
// from the bar's own size event, and from SetStatusField after its check.
void FrameMain_cls::FitStatusFields()
{
    wxStatusBar* bar = GetStatusBar();
    // The note takes what the other fields, each as wide as its text, leave.
    int widths[kStatusFieldCount] = {-1};
    // Starts at 1 because field 0 keeps -1, which wxStatusBar reads as a share of the leftover
    // room and not as pixels.
    for (int i = 1; i < kStatusFieldCount; ++i)
    {
        // An empty field is measured as 0 pixels of text. The pointer field passes a step of its
        // own, the others share the fine one.
        const wxString text = bar->GetStatusText(i);
        widths[i] = StatusFieldWidth(text.empty() ? 0 : bar->GetTextExtent(text).x,
                                     i == kStatusPointer ? kStatusCoarseStep : kStatusFineStep);
    }
    // The size grip is drawn inside the last field, about as wide as the bar
    // is high, and the field's text is cut short before it.
    if (bar->HasFlag(wxSTB_SIZEGRIP))
        widths[kStatusFieldCount - 1] += std::max(bar->GetClientSize().y, bar->GetCharHeight() * 3 / 2);
    // A field pushed past the bar's end would be lost whole: when they do not
    // all fit, the widest give way, cut short with their text as a tooltip.
    const int room = bar->GetClientSize().x;
    // Pixels by which the fixed fields overrun the bar. Field 0 is left out of the sum, since its
    // -1 is not a width.
    int excess = std::accumulate(std::begin(widths) + 1, std::end(widths), 0) - room;
    // A bar that has no width yet is left alone. Otherwise fields shrink until they fit: with
    // widths 300, 200 and 100 in a room of 500 the excess is 100, the 300 field gives it all and
    // ends at 200, and the loop stops after one pass.
    while (room > 0 && excess > 0)
    {
        int* widest = std::max_element(std::begin(widths) + 1, std::end(widths));
        // A field never gives more than brings it down to the width for one pixel of text.
        const int give = std::min(excess, *widest - StatusFieldWidth(1, kStatusFineStep));
        // When even the widest field is at that floor, no other can give anything either. Without
        // this exit the loop would never end in a very narrow window.
        if (give <= 0)
            break;
        *widest -= give;
        excess -= give;
    }
    // Widths are set only when they differ from the last ones, which spares a redraw for each
    // caret or pointer report. The first call always sets them, because statusWidths starts as
    // zeros and field 0 is -1.
    if (!std::equal(std::begin(widths), std::end(widths), std::begin(statusWidths)))
    {
        std::copy(std::begin(widths), std::end(widths), std::begin(statusWidths));
        bar->SetStatusWidths(kStatusFieldCount, widths);
    }
}

void FrameMain_cls::SetStatusField(StatusField field, const wxString& text)
{
    // Rewriting the same text makes GTK redraw the bar; skip that.
    wxStatusBar* bar = GetStatusBar();
    // Text sent before the bar exists is dropped, not kept for later.
    if (bar == nullptr || bar->GetStatusText(field) == text)
        return;
    bar->SetStatusText(text, field);
    // The field's width follows its text, so the widths are fitted again after the text is in
    // place.
    FitStatusFields();
}

wxString FrameMain_cls::GetStatusField(StatusField field) const
{
    // An empty result can mean an empty field or no status bar at all.
    return GetStatusBar() != nullptr ? GetStatusBar()->GetStatusText(field) : wxString();
}

RenderCommandState FrameMain_cls::RenderCommandNow()
{
    // Sizes still being typed count, as they do for a generation.
    leftPanel->CommitTypedSizes();
    RenderCommandState state;
    state.scriptPath = document.Path();
    state.scriptText = leftPanel->GetScriptText();
    // Compared with the text just copied, so the flag and the text in the state describe the same
    // moment.
    state.modified = document.IsModified(state.scriptText);
    RenderCommandInputs& inputs = state.inputs;
    // Read at each call, since the process's working folder can change while the window is open.
    inputs.workingFolder = wxGetCwd();
    inputs.width = leftPanel->GetImageWidth();
    inputs.height = leftPanel->GetImageHeight();
    inputs.index = topPanel->GetCurrentIndex();
    inputs.minIndex = topPanel->GetMinIndex();
    inputs.maxIndex = topPanel->GetMaxIndex();
    // The paths are taken as they stand in the fields; nothing here checks that the files exist.
    inputs.imageA = baseImagePanel->pathText[0]->GetValue();
    inputs.imageB = baseImagePanel->pathText[1]->GetValue();
    inputs.table = tablePanel->tableText->GetValue();
    return state;
}

wxString FrameMain_cls::InitialScriptText()
{
    std::string bytes;
    // Falls through to the built-in script when the read fails, so the editor is never left
    // without a starting script.
    if (ReadFileBytes(DataPath("Samples/Default.txt"), bytes))
        return ScriptTextFromBytes(bytes);
    return kBuiltInScript;
}

void FrameMain_cls::OnRepaintPreview(wxCommandEvent&)
{
    // Only redraws the image already there; it starts no generation.
    previewPanel->bitmapView->Refresh(true);
}

void FrameMain_cls::OnSearch(wxCommandEvent&)
{
    leftPanel->FindNext(false);
}

// Escape is offered in a fixed order: to a playing animation, then to an active sequence, then to
// the trace. Other keys, and an Escape none of them took, are looked up among the menu shortcuts.
// A key that is not skipped ends here, and the focused control never sees it.
void FrameMain_cls::OnCharHook(wxKeyEvent& event)
{
    // Seen before the focused control gets the key: a menu accelerator runs
    // its command from any control and never reaches the control as typing.
    // Between a sequence's frames Escape arrives as a key: it stops the run
    // as it does during a frame. (A dialog's own Escape never comes here.)
    // Escape stops playing too, but only from our own keyboard focus.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && playback->IsPlaying())
    {
        // With the focus elsewhere the key is still used up: the return below runs either way, so
        // neither the sequence nor the trace is asked while an animation plays.
        if (KeyboardFocusIsOurs(*this))
            playback->Stop();
        return;
    }
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && sequence->IsActive())
    {
        sequence->Stop();
        return;
    }
    // True means the trace used the key. On false, Escape goes on to the shortcut lookup and from
    // there to the focused control.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && trace->HandleEscape())
        return;
    wxMenuItem* item = FindMenuShortcut(GetMenuBar(), event);
    if (item == nullptr)
    {
        // Skipping lets the key carry on as ordinary typing; without it no character would reach
        // the editor or the fields.
        event.Skip();
        return;
    }
    RunMenuItem(this, item);
}

void FrameMain_cls::OnUndo(wxCommandEvent&)
{
    SendToFocus(wxID_UNDO);
}

void FrameMain_cls::OnRedo(wxCommandEvent&)
{
    SendToFocus(wxID_REDO);
}

void FrameMain_cls::SendToFocus(int commandId)
{
    // The editor, a field with its own history, or a control that has none
    // (a button): then nothing happens, and the script is left alone.
    wxWindow* focus = FindFocus();
    // The panel's drop-downs have their own value history.
    if (focus == nullptr)
        for (const auto& entry : paramsPanel->NamedControls())
            if (HoldsFocus(*entry.second))
                focus = entry.second;
    // Nothing is sent without a focus, or when the focus is in another top-level window such as a
    // dialog.
    if (focus == nullptr || wxGetTopLevelParent(focus) != this)
        return;
    // A fresh event is needed, addressed to the focused control. Command events climb from a
    // control to its parents, and the event table maps these two ids back to OnUndo and OnRedo, so
    // an event left to climb from a control without a history would return here again and again.
    wxCommandEvent command(wxEVT_MENU, commandId);
    command.SetEventObject(focus);
    // Handled by the control or by no one: not back here.
    command.StopPropagation();
    // Goes through the control's event handler, so that a handler pushed onto the control gets its
    // turn too.
    focus->GetEventHandler()->ProcessEvent(command);
}

void FrameMain_cls::AttachFieldHistories()
{
    // Reads the fields of four panels, so it can run only after they have been built. SendToFocus
    // delivers Undo and Redo to whichever of these has the focus.
    AttachFieldUndo(leftPanel->searchField);
    AttachFieldUndo(leftPanel->widthSpin);
    AttachFieldUndo(leftPanel->heightSpin);
    for (wxTextCtrl* field : {topPanel->minText, topPanel->maxText, topPanel->currentText, topPanel->outputText,
                              baseImagePanel->pathText[0], baseImagePanel->pathText[1], tablePanel->tableText})
        AttachFieldUndo(field);
}

void FrameMain_cls::BuildWidgetMap(const wxString& path)
{
    using NamedWindows = std::vector<std::pair<wxString, wxWindow*>>;
    using NamedPlaces = std::vector<std::pair<wxString, wxRect>>;
    // Fixed controls are added once by pointer. Whatever comes and goes is given as a callback, so
    // its place is worked out when the map asks. The pointers belong to the windows, which is why
    // the destructor drops the map before the controls go.
    widgetMap = std::make_unique<WidgetMap>(path);
    auto add = [this](const wxString& name, wxWindow* window) { widgetMap->Add(name, window); };
    add("editor", leftPanel->editor);
    add("editorScroll", leftPanel->editorScroll);
    add("searchField", leftPanel->searchField);
    add("searchButton", leftPanel->FindWindow(ID_SEARCH_BUTTON));
    add("widthSpin", leftPanel->widthSpin);
    add("heightSpin", leftPanel->heightSpin);
    add("linkToggle", leftPanel->linkButton);
    add("messageBox", leftPanel->messageBox);
    add("minText", topPanel->minText);
    add("maxText", topPanel->maxText);
    add("currentText", topPanel->currentText);
    add("outputText", topPanel->outputText);
    add("outputBrowse", topPanel->browseButton);
    add("resumeButton", topPanel->resumeButton);
    add("slider", topPanel->slider);
    add("playToggle", topPanel->playButton);
    add("playRate", topPanel->rateSpin);
    add("baseImage0", baseImagePanel->pathText[0]);
    add("baseImage1", baseImagePanel->pathText[1]);
    add("baseImageBrowse0", baseImagePanel->browseButtons[0]);
    add("baseImageBrowse1", baseImagePanel->browseButtons[1]);
    add("tablePath", tablePanel->tableText);
    add("tableBrowse", tablePanel->browseButton);
    add("zoomCombo", previewPanel->zoomCombo);
    add("preview", previewPanel->bitmapView);
    add("saveImage", previewPanel->FindWindow(ID_SAVE_IMAGE));
    add("paramsPanel", paramsPanel);
    // The panel's controls depend on the script's declared parameters, so the list is fetched
    // again each time.
    widgetMap->AddSource([this] { return paramsPanel->NamedControls(); });
    // The constructor calls BuildTrace after this method, so the pane is looked up at each call
    // and counts as having no controls while the pointer is null.
    widgetMap->AddSource([this] { return tracePane != nullptr ? tracePane->NamedControls() : NamedWindows(); });
    widgetMap->AddPlaces([this] {
        if (tracePane == nullptr)
            return NamedPlaces();
        NamedPlaces places = tracePane->StatePlaces();
        // A line number above 0 means a line is marked. The number is carried only in the name,
        // such as traceLine.12; the rectangle is that of the whole editor.
        if (const int line = leftPanel->editor->GetMarkedTraceLine(); line > 0)
            places.emplace_back(wxString::Format("traceLine.%d", line), leftPanel->editor->GetScreenRect());
        return places;
    });
    // The point handles, as squares about their centres.
    widgetMap->AddPlaces([this] {
        std::vector<std::pair<wxString, wxRect>> places;
        for (const ParamDeclaration& d : paramsPanel->Session().Declarations().list)
        {
            int x = 0;
            int y = 0;
            // A handle is listed only for a point parameter whose position is known while the
            // preview is on screen. A handle at (100, 50) gives a 13 by 13 square starting at (94,
            // 44), so x runs from 94 to 106 with 100 in the middle; the corner is then turned into
            // screen coordinates.
            if (d.type == ParamType::Point && previewPanel->bitmapView->IsShownOnScreen()
                && pointHandles->HandlePosition(d.name, x, y))
                places.emplace_back("param." + wxString::FromUTF8(d.name) + ".handle",
                                    wxRect(previewPanel->bitmapView->ClientToScreen(wxPoint(x - 6, y - 6)),
                                           wxSize(13, 13)));
        }
        return places;
    });
    for (wxRibbonToolBar* bar : {sequenceToolBar, baseImageToolBar, tableToolBar})
    {
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            const int id = bar->GetToolId(bar->GetToolByPos(i));
            // The tool is captured by id and its rectangle read at each call, because it moves
            // with the window and the ribbon's layout.
            widgetMap->Add(wxString::Format("tool%d", id), [bar, id] {
                // An empty rectangle stands for a tool that cannot be seen at the moment.
                if (!bar->IsShownOnScreen())
                    return wxRect();
                const wxRect rect = bar->GetToolRect(id);
                return wxRect(bar->ClientToScreen(rect.GetPosition()), rect.GetSize());
            });
        }
    }
}

void FrameMain_cls::OnQuit(wxCommandEvent&)
{
    // Asked before anything is written: keeping the changes leaves both the window and the
    // settings file untouched.
    if (!ConfirmDiscard())
        return;
    if (!SaveSettingsFile(settingsPath, remembered.section))
    {
        // The old file stays as it was; say so rather than quit as if saved.
        wxMessageDialog warning(this,
                                wxString::Format(_("The settings could not be written to \"%s\". The file keeps "
                                                   "what it held before."),
                                                 settingsPath),
                                _("Settings not saved"), wxOK | wxICON_WARNING);
        warning.ShowModal();
    }
    // Force makes CanVeto false in OnClose, so the question is not asked a second time and a
    // generation still running cannot refuse the close.
    Close(true);
}

void FrameMain_cls::OnClose(wxCloseEvent& event)
{
    // Playing stops even if the close is refused further down; it does not start again by itself.
    playback->Stop();
    // The close box works while a generation waits (its wait repaints the
    // window): stop the generation first, then close as usual.
    if (generations.Busy())
    {
        // A close that can be refused is refused for now, and the gate closes the window once the
        // generation has been cancelled. Going on at once would take the window away from under a
        // generation that still uses it.
        if (event.CanVeto())
        {
            generations.CancelAndClose();
            event.Veto();
            return;
        }
        // A forced close cannot wait, so the render is only told to stop through the shared flag
        // and closing goes on.
        generations.CancelFlag().store(true);
    }
    // Quit has asked already and closes with force.
    if (event.CanVeto() && !ConfirmDiscard())
    {
        event.Veto();
        return;
    }
    // Reached only once the close is certain, so a refused close neither drops a live render nor
    // stores the parameter values.
    liveRender->Drop();
    paramsPanel->StoreLast();
    // Passes the event to the default handler, which destroys the frame; without it the window
    // would stay open.
    event.Skip();
}

void FrameMain_cls::OnPanelToggle(wxRibbonToolBarEvent& event)
{
    // The event table sends three ids here, so whatever is neither of the first two is the table
    // panel.
    wxWindow* panel = event.GetId() == ID_TOOL_TOP_PANEL          ? static_cast<wxWindow*>(topPanel)
                      : event.GetId() == ID_TOOL_BASE_IMAGE_PANEL ? static_cast<wxWindow*>(baseImagePanel)
                                                                  : static_cast<wxWindow*>(tablePanel);
    // The event carries the tool's new state: non-zero when pressed in, which shows the panel.
    panel->Show(event.GetInt() != 0);
    // Comes after Show, because the smallest size has to count the panel just shown or leave out
    // the one just hidden.
    ApplyFrameMinSize(*this, *splitter, leftPanel->GetWholeMinSize());
    // Give the space to the splitter (or take it back) at once.
    Layout();
}

void FrameMain_cls::OnOpenInput(wxRibbonToolBarEvent& event)
{
    // The panel's own browse button does the work.
    switch (event.GetId())
    {
    case ID_TOOL_OPEN_TABLE:
        PostCommand(tablePanel, wxEVT_BUTTON, ID_TABLE_BROWSE);
        break;
    case ID_TOOL_OPEN_BASE_IMAGE_0:
        PostCommand(baseImagePanel, wxEVT_BUTTON, ID_BASE_IMAGE_BROWSE_0);
        break;
    case ID_TOOL_OPEN_BASE_IMAGE_1:
        PostCommand(baseImagePanel, wxEVT_BUTTON, ID_BASE_IMAGE_BROWSE_1);
        break;
    // The event table routes only the three ids above to this handler; another id would do
    // nothing.
    default:
        break;
    }
}

void FrameMain_cls::OnSizeSpin(wxSpinEvent& event)
{
    // Unlinked, the two sizes are independent and the spin that moved already holds its value.
    if (!leftPanel->IsSizeLinked())
        return;
    // Serves both spins: the event carries the new value of whichever one moved. Linked means
    // equal sides, not a kept ratio. If the width goes from 512 to 640, widthSpin already reads
    // 640 and is not rewritten, and heightSpin is set to 640.
    const int value = event.GetPosition();
    if (leftPanel->widthSpin->GetValue() != value)
        leftPanel->widthSpin->SetValue(value);
    if (leftPanel->heightSpin->GetValue() != value)
        leftPanel->heightSpin->SetValue(value);
}
