#pragma once
// The window's command line, read before the toolkit starts, so that --help,
// --version and a mistyped option need no display:
//
//   tintlathe [OPTION]... [FILE]...
//
// -h/--help and -V/--version answer and end; an option not known ends with a
// usage error. The toolkit's own options (--display=:1, --class NAME, ...)
// are let through for GTK to take. "--" ends the options. Every other word
// is a script file; the window opens the first.

#include <string>
#include <vector>

struct WindowCommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        UsageError,
    };
    Action action = Action::Run;
    std::vector<std::string> files;  // as given, in order
    std::string error;               // for UsageError: what was wrong, in words
};

// args: the words after the program's name, in the locale's bytes.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

// The --help text, ending in a line break.
std::string WindowUsageText();
// The --version text, ending in a line break.
std::string WindowVersionText();
