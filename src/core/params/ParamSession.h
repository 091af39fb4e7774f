#pragma once
// The parameters of the script in the window: the declarations read from
// the editor's text, the values in force, their undo history, and the file
// beside the script with its last values and presets. Display-free, so the
// panel stays a view of it and the rules can be checked without a window.
//
// Value changes are a history of their own, never steps of the script text.
// A drag is one step: between BeginGesture and EndGesture every Set merges.

#include "core/params/ParamDeclarations.h"
#include "core/params/ParamFile.h"
#include "core/params/ParamValues.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ParamSession
{
public:
    ParamSession();

    // Reads the declarations of the editor's text (UTF-8). Values whose
    // name and type still match and that still fit are kept. While a
    // declaration has an error the previous declarations and values stay in
    // force (the render reports the error), so typing a line does not lose
    // the values. True when the panel's widgets must be made anew.
    bool SetScriptText(const std::string& utf8Text);

    const ParamDeclarations& Declarations() const { return declarations; }
    const ParamSet& Values() const { return values; }
    bool HasParams() const { return !declarations.list.empty(); }
    // The values for a render; the same object until a value changes.
    std::shared_ptr<const ParamSet> Snapshot() const { return snapshot; }

    // false (with error) when value does not fit the declaration. Setting
    // the value already in force changes nothing and makes no step.
    bool Set(const std::string& name, const ParamValue& value, std::string& error);
    // Typed text, read by type; number and int in the user's spelling
    // (decimalSeparator as well as '.').
    bool SetFromText(const std::string& name, const std::string& text, char decimalSeparator, std::string& error);
    void BeginGesture();
    void EndGesture();
    bool InGesture() const { return gestureStart.has_value(); }
    bool Reset(const std::string& name);
    void ResetAll();
    // Every parameter but those declared random = false gets a value drawn
    // from seed: within the soft limits where given, else the hard limits,
    // else around the default; a log slider's number is drawn evenly on the
    // log scale; a step is kept to.
    void Randomize(uint64_t seed);

    bool CanUndo() const { return !undoSteps.empty(); }
    bool CanRedo() const { return !redoSteps.empty(); }
    bool Undo();
    bool Redo();

    // The script's file, with the values and presets beside it. messages
    // gets what the user should read: a file that cannot be read (it is
    // then never written), saved values that no longer fit, names no longer
    // declared. The history starts afresh.
    void OpenFile(const wxString& scriptPath, const std::string& utf8Text, std::vector<std::string>& messages);
    // An unsaved script: no file, defaults.
    void Detach(const std::string& utf8Text);
    // The script was saved under another name: the values and presets go
    // with it, unless a file is there already, whose presets are then used.
    void MoveTo(const wxString& scriptPath, std::vector<std::string>& messages);
    bool HasFile() const { return file.has_value(); }
    const ParamFile* File() const { return file ? &*file : nullptr; }
    // Writes the values in force as the file's last values when that changes
    // the file. True when nothing had to be written or it was written.
    bool StoreLast(wxString& why);

    std::vector<std::string> PresetNames() const;
    // Saves the values in force as preset name (replacing one of that name)
    // and writes the file; false (why) when there is no file to write or it
    // cannot be written.
    bool SavePreset(const std::string& name, wxString& why);
    bool DeletePreset(const std::string& name, wxString& why);
    // The preset's values over the defaults: one step of the history. notes
    // gets values of the preset that no longer fit.
    bool ApplyPreset(const std::string& name, std::vector<std::string>& notes);
    // Saved names (last values and presets) that no declaration takes.
    std::vector<std::string> UnusedNames() const;

private:
    void Change(ParamSet next);
    void Install(ParamSet next);

    ParamDeclarations declarations;
    ParamSet values;
    std::shared_ptr<const ParamSet> snapshot;
    std::vector<ParamSet> undoSteps;
    std::vector<ParamSet> redoSteps;
    std::optional<ParamSet> gestureStart;
    std::optional<ParamFile> file;
    // The newest value of every name in force since the script was opened:
    // a declaration cut and pasted back, or a text replaced in two steps
    // (cleared, then set), gets its value again.
    ParamSet remembered;
    std::string shape;
};

// number and int text as the user types it: blanks around, '.' or the
// locale's decimal separator; otherwise as ParseParamValue reads it.
bool ParseTypedParamValue(const ParamDeclaration& declaration, const std::string& text, char decimalSeparator,
                          ParamValue& value, std::string& error);
