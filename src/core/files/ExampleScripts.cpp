#include "core/files/ExampleScripts.h"


#include "core/params/ParamValue.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The start of a file is enough to tell a table from a script.
std::string FileStart(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::string text(4096, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return text;
}

}  // namespace

bool LooksLikeTableData(const std::string& text)
{
    // A table is numbers and the blanks between them; any script has a word
    // that is none.
    std::istringstream words(text);
    bool any = false;
    for (std::string word; words >> word;)
    {
        double number = 0;
        if (!ReadNumber(word, number))
            return false;
        any = true;
    }
    return any;
}

std::vector<ExampleScript> ListExampleScripts(const wxString& folder)
{
    std::vector<ExampleScript> scripts;
    if (!wxDir::Exists(folder))
        return scripts;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return scripts;
    wxString name;
    for (bool more = dir.GetFirst(&name, "*.txt", wxDIR_FILES); more; more = dir.GetNext(&name))
    {
        const wxString path = wxFileName(folder, name).GetFullPath();
        if (LooksLikeTableData(FileStart(path)))
            continue;
        scripts.push_back({wxFileName(name).GetName(), path});
    }
    std::sort(scripts.begin(), scripts.end(),
              [](const ExampleScript& a, const ExampleScript& b) { return a.label.CmpNoCase(b.label) < 0; });
    return scripts;
}
