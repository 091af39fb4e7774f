#pragma once
// Keeps the editor's unsaved text in a recovery copy (core/files/RecoveryCopy.h)
// a few seconds after typing stops, and removes the copy when there is
// nothing unsaved any more or the program ends cleanly.

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "core/files/RecoveryCopy.h"

#include <functional>
#include <vector>

struct ScriptSnapshot
{
    wxString path;  // the script's file, empty when never saved
    wxString text;
    bool modified = false;
};

class ScriptRecovery : public wxEvtHandler
{
public:
    // snapshot reads the editor and the document when a copy is due.
    ScriptRecovery(const wxString& folder, std::function<ScriptSnapshot()> snapshot);
    // A clean end: the copy goes.
    ~ScriptRecovery() override;
    ScriptRecovery(const ScriptRecovery&) = delete;
    ScriptRecovery& operator=(const ScriptRecovery&) = delete;

    // The text changed: keep it once typing has stopped for kDelayMs.
    void TextChanged();
    // Writes the copy now when the text is unsaved (unless the copy already
    // holds it), else removes it. False when a copy was due and could not be
    // written.
    [[nodiscard]] bool KeepNow();
    // This process's copy.
    const wxString& File() const { return file; }
    const wxString& Folder() const { return folder; }
    // The copies left by ended processes, as found before this one wrote
    // anything (so that its own copy is never among them); once only.
    std::vector<RecoveredScript> TakeLeftovers() { return std::move(leftovers); }

    static constexpr int kDelayMs = 2000;

private:
    void OnTimer(wxTimerEvent& event);
    void Remove();

    wxString folder;
    wxString file;
    std::function<ScriptSnapshot()> snapshot;
    wxTimer timer;
    std::vector<RecoveredScript> leftovers;
    bool written = false;  // the file holds writtenPath and writtenText
    wxString writtenPath;
    wxString writtenText;
};

// Said after a run for which the copy could not be written.
wxString NotKeptNote(const wxString& file);

// The user's data folder for Tintlathe: $XDG_DATA_HOME/tintlathe (by default
// ~/.local/share/tintlathe) on Linux, the standard user data folder elsewhere.
wxString UserDataFolder();
