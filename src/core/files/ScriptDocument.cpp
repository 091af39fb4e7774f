/*
 * Tracks which file the script belongs to and whether its text has changed since it was opened or
 * saved. New, Open and SaveAs all finish in MarkSaved, which resets the saved text and the
 * modified flag together; NoteChanged updates the flag between those calls.
 */
#include "core/files/ScriptDocument.h"

#include "core/Version.h"
#include "core/files/ReplaceFile.h"
#include "core/files/TextDecoding.h"

#include <wx/filename.h>

wxString ScriptDocument::TitleFor(bool unsaved) const
{
    wxString title = path.empty() ? wxString("Tintlathe ver " TINTLATHE_VERSION)
                                  : "Tintlathe - " + wxFileName(path).GetFullName();
    if (unsaved)
        title = "*" + title;
    return title;
}

wxString ScriptDocument::Title(const wxString& editorText) const
{
    return TitleFor(IsModified(editorText));
}

wxString ScriptDocument::Title() const
{
    return TitleFor(modified);
}

void ScriptDocument::NoteChanged(size_t editorLength, const std::function<wxString()>& readText)
{
    modified = editorLength != savedText.length() || readText() != savedText;
}

void ScriptDocument::MarkSaved(const wxString& editorText)
{
    savedText = editorText;
    modified = false;
}

void ScriptDocument::New(const wxString& text)
{
    path.clear();
    MarkSaved(text);
}

bool ScriptDocument::Open(const wxString& filePath, wxString& text)
{
    std::string bytes;
    if (!ReadFileBytes(filePath, bytes))
        return false;
    text = ScriptTextFromBytes(bytes);
    path = filePath;
    MarkSaved(text);
    return true;
}

bool ScriptDocument::SaveAs(const wxString& filePath, const wxString& text)
{
    if (!WriteFileReplacing(filePath, FileBytes(text)))
        return false;
    path = filePath;
    // The text is remembered as passed in, not as the trimmed bytes on disk, so the same editor
    // text compares as unmodified straight after saving.
    MarkSaved(text);
    return true;
}

std::string ScriptDocument::FileBytes(const wxString& text)
{
    wxString body = text;
    // Trimming first leaves exactly one line end: "a\r\nb\r\n\r\n" is written as "a\nb\r\n", and
    // an empty text as "\r\n".
    body.Trim(true);
    body.Replace("\r\n", "\n");
    body += "\r\n";
    const wxScopedCharBuffer utf8 = body.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
