#pragma once
// The script as a document, apart from the editor that shows it: the file it
// belongs to and the text as last opened or saved, which tells whether the
// editor's text has unsaved changes and what the window's title says.

#include <wx/string.h>

#include <functional>
#include <string>

class ScriptDocument
{
public:
    // The file, empty for a script that was never saved.
    const wxString& Path() const { return path; }
    bool IsModified(const wxString& editorText) const { return editorText != savedText; }
    // Whether the editor's text differs from the saved text, as followed
    // through NoteChanged since the text was last opened or saved.
    bool IsModified() const { return modified; }
    // Told after each change of the editor's text, with its new length.
    // Only a text as long as the saved one can read the same again, so only
    // then is readText called for the whole text; typing costs no copy.
    void NoteChanged(size_t editorLength, const std::function<wxString()>& readText);

    // "Tintlathe ver <version>" for a script without a file, else
    // "Tintlathe - name.ext"; a leading "*" while editorText is unsaved.
    wxString Title(const wxString& editorText) const;
    // The same for the state NoteChanged follows.
    wxString Title() const;

    // A new script: no file, and text counts as saved.
    void New(const wxString& text = wxString());
    // Reads and decodes the file (byte-order marks, UTF-8, else Latin-1)
    // into text and makes it the document's; false, with nothing changed,
    // when the file cannot be read. An editor may normalise what it is
    // given (line ends): call MarkSaved with its text once it holds it.
    bool Open(const wxString& filePath, wxString& text);
    // Writes text as FileBytes through a temporary file beside the target,
    // so a failed write never damages an existing file; then the path and
    // the saved text follow. False, with nothing changed, on failure.
    bool SaveAs(const wxString& filePath, const wxString& text);
    // The editor's text as it now stands counts as saved.
    void MarkSaved(const wxString& editorText);

    // The bytes a script is saved as: trailing white space removed, CR LF
    // inside turned into LF, one CR LF at the end, UTF-8 without byte-order
    // mark.
    static std::string FileBytes(const wxString& text);

private:
    wxString TitleFor(bool unsaved) const;

    wxString path;
    wxString savedText;
    bool modified = false;
};
