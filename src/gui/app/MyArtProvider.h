#pragma once
// The program's icons: art ids mapped to PNG files in Resource/ICONS/,
// found where the program's data is (working directory first). Ids this provider does not know, and
// files it cannot read, fall through to the toolkit's own provider.

#include <wx/artprov.h>
#include <wx/arrstr.h>

// The client id every caller of the program passes; the provider ignores it.
inline constexpr const char kArtClient[] = "wxART_OTHER_C";

// The program's art ids.
inline constexpr const char kArtNew[] = "wxART_NEW";
inline constexpr const char kArtOpenFile[] = "wxART_OPEN_FILE";
inline constexpr const char kArtOpenFile0[] = "wxART_OPEN_FILE_0";
inline constexpr const char kArtOpenFile1[] = "wxART_OPEN_FILE_1";
inline constexpr const char kArtRefresh[] = "wxART_REFRESH";
inline constexpr const char kArtSaveFile[] = "wxART_SAVE_FILE";
inline constexpr const char kArtSaveFileAs[] = "wxART_SAVE_FILE_AS";
inline constexpr const char kArtImageSequence[] = "wxART_IMAGE_SEQUENCE";
inline constexpr const char kArtSaveSequence[] = "wxART_SAVE_SEQUENCE";
inline constexpr const char kArtImage[] = "wxART_IMAGE";
inline constexpr const char kArtTable[] = "wxART_TABLE";
inline constexpr const char kArtLinked[] = "wxART_LINKED";
inline constexpr const char kArtUnlinked[] = "wxART_UNLINKED";
inline constexpr const char kArtSearch[] = "wxART_SEARCH";
// Not ours: the toolkit's built-in provider draws it (the sequence stop icon).
inline constexpr const char kArtDelete[] = "wxART_DELETE";

// Folder of the icon files, relative to a data folder.
inline constexpr const char kIconFolder[] = "Resource/ICONS/";

class MyArtProvider : public wxArtProvider
{
public:
    MyArtProvider();
    ~MyArtProvider() override;

protected:
    // The icon of a program id, read from its file; at the default size or
    // the file's own size unchanged, otherwise resampled to the size asked
    // for. The null bitmap for an unknown id (matched case-sensitively) and
    // for a file that is missing or unreadable.
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;

private:
    // Entry i of one belongs to entry i of the other.
    wxArrayString artIds;
    wxArrayString fileNames;
};

// The program's icon for an id, asked for as every caller does (client
// kArtClient). When no provider has it (the program started away from its
// Resource folder) a transparent square stands in, so controls that need a
// bitmap still get a valid one and simply show no icon.
wxBitmap ProgramIcon(const char* artId, const wxSize& size = wxDefaultSize);
