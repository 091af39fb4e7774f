#pragma once
// Files dropped from a file manager. The drop is always answered as a copy:
// a move (Shift held in GTK) would let the file manager delete the file once
// we have it, and here Shift only chooses where it goes.

#include <wx/dnd.h>

#include <functional>

class wxStyledTextCtrl;

// The handler is told the dropped paths (never none) and whether Shift was
// held; true when it took them.
using FileDropHandler = std::function<bool(const wxArrayString& files, bool shift)>;

class FileDropTarget : public wxFileDropTarget
{
public:
    explicit FileDropTarget(FileDropHandler handler);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // What the Shift key reads as at the drop; tests give their own.
    std::function<bool()> shiftHeld;

private:
    FileDropHandler handler;
};

// The editor's target: files go to the handler, text to the editor's own
// drop (so text dragged inside it still moves).
class EditorDropTarget : public wxDropTarget
{
public:
    EditorDropTarget(wxStyledTextCtrl* editor, FileDropHandler handler);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files);
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxStyledTextCtrl* editor;
    FileDropHandler handler;
    wxFileDataObject* files;  // both owned by the composite
    wxTextDataObject* text;
};
