/*
 * Builds a shell command in two stages. RenderCommandArguments lays out the raw argument list,
 * with inputs resolved against the working folder and the output name derived from the script's.
 * RenderCommandLine then passes each argument through ShellQuote and joins them. ChangedParamItems
 * produces strings in the form that the setItems parameter takes.
 */
#include "core/files/RenderCommand.h"

#include "core/files/NoFile.h"

#include <wx/filename.h>

namespace
{

// Characters no POSIX shell gives a meaning to anywhere in a word.
bool IsPlainShellCharacter(wxUniChar c)
{
    // Anything outside ASCII gets its word quoted, and the cast below cannot lose part of a
    // character.
    if (!c.IsAscii())
        return false;
    const char ch = static_cast<char>(c.GetValue());
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
           || wxString("_@%+=:,./-").Find(ch) != wxNOT_FOUND;
}

// An input field as the renderer should read it: whole, or None.
wxString InputArgument(const wxString& field, const wxString& workingFolder)
{
    if (field.empty() || IsNoFile(field))
        return kNoFile;
    wxFileName name(field);
    // With the working folder /home/w, in.png becomes /home/w/in.png; a field that is already
    // absolute does not use the folder.
    if (!name.IsAbsolute())
        name.MakeAbsolute(workingFolder);
    return name.GetFullPath();
}

}  // namespace

wxString ShellQuote(const wxString& argument)
{
    if (argument.empty())
        return "''";
    // A leading "=" is a command name in zsh.
    bool plain = argument[0] != '=';
    for (wxUniChar c : argument)
        plain = plain && IsPlainShellCharacter(c);
    if (plain)
        return argument;
    wxString quoted = "'";
    for (wxUniChar c : argument)
    {
        // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
        // added and the quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}

std::vector<std::string> ChangedParamItems(const ParamDeclarations& declarations, const ParamSet& values)
{
    std::vector<std::string> items;
    for (const ParamDeclaration& declaration : declarations.list)
    {
        // The declarations drive the loop, so a value without a declaration is never written, and
        // a declaration without a value is skipped.
        const ParamValue* value = values.Find(declaration.name);
        if (value != nullptr && *value != declaration.defaultValue)
            items.push_back(declaration.name + "=" + FormatParamValue(*value));
    }
    return items;
}

wxString RenderCommandOutputName(const wxString& scriptPath)
{
    const wxFileName script(scriptPath);
    wxString stem = script.GetName();
    // Replacing every percent sign leaves no conversion behind: a%04d.txt gives a_04d.png.
    stem.Replace("%", "_");
    // The suffix keeps a digit from ending the stem: frame12.txt gives frame12_image.png.
    if (stem.empty() || wxIsdigit(stem.Last()))
        stem += "_image";
    wxString name = stem + ".png";
    // Case is ignored so that the image cannot land on the script where file names differing only
    // in case are the same file: shot.PNG gives shot_image.png.
    if (name.CmpNoCase(script.GetFullName()) == 0)
        name = stem + "_image.png";
    return name;
}

std::vector<wxString> RenderCommandArguments(const RenderCommandInputs& inputs, const std::vector<std::string>& setItems)
{
    std::vector<wxString> args = {"tintlathe-render"};
    auto add = [&args](const wxString& option, const wxString& value) {
        args.push_back(option);
        args.push_back(value);
    };
    add("--width", wxString::Format("%d", inputs.width));
    add("--height", wxString::Format("%d", inputs.height));
    add("--index", wxString::Format("%d", inputs.index));
    // nt follows from these; the renderer's own range needs no words.
    if (inputs.minIndex != 0 || inputs.maxIndex != 100)
    {
        // Both bounds are written even when only one differs: 0 to 50 gives --min 0 --max 50.
        add("--min", wxString::Format("%d", inputs.minIndex));
        add("--max", wxString::Format("%d", inputs.maxIndex));
    }
    add("--image-a", InputArgument(inputs.imageA, inputs.workingFolder));
    add("--image-b", InputArgument(inputs.imageB, inputs.workingFolder));
    add("--table", InputArgument(inputs.table, inputs.workingFolder));
    for (const std::string& item : setItems)
        add("--set", wxString::FromUTF8(item));
    // A name that starts like an option would be read as one.
    auto asFile = [](const wxString& name) { return name.StartsWith("-") ? "./" + name : name; };
    add("-o", asFile(RenderCommandOutputName(inputs.scriptPath)));
    args.push_back(asFile(wxFileName(inputs.scriptPath).GetFullName()));
    return args;
}

wxString RenderCommandLine(const RenderCommandInputs& inputs, const std::vector<std::string>& setItems)
{
    wxString line;
    for (const wxString& argument : RenderCommandArguments(inputs, setItems))
        line += (line.empty() ? "" : " ") + ShellQuote(argument);
    return line;
}
