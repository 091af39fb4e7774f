#pragma once
// tintlathe-render run as a user runs it: a scratch working folder, shell
// lines, the files left behind.

#include "ShellOutcome.h"
#include "../TempDir.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

class RenderCli : public testing::Test
{
protected:
    TempDir folder;

    void Write(const wxString& name, const std::string& text)
    {
        std::ofstream(folder.File(name).ToStdString(), std::ios::binary) << text;
    }

    // Runs a shell line in the scratch folder, standard error captured.
    Outcome Shell(const std::string& line)
    {
        return RunShell(folder.Path().ToStdString(), line, folder.File("stderr.txt").ToStdString());
    }

    // Runs the renderer; arguments are shell text.
    Outcome Run(const std::string& arguments, const std::string& prefix = "", const std::string& input = "/dev/null")
    {
        return Shell(prefix + "'" TINTLATHE_RENDER "' " + arguments + " <'" + input + "'");
    }

    wxArrayString Files()
    {
        wxArrayString names;
        wxDir dir(folder.Path());
        wxString name;
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
            names.push_back(name);
        names.Sort();
        return names;
    }

    static const char* NoInputs() { return " --image-a None --image-b None --table None "; }
};
