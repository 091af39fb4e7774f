/*
 * Sorts the words after the program's name into script files, a help or version request, toolkit
 * options to pass over, and errors, in one pass from left to right that ends at the first answer
 * or error. ToolkitOptionWords tells the parser how many words a GTK option takes, so that its
 * value is not mistaken for a file. Nothing is printed here: the caller gets an action and the
 * texts to go with it.
 */
#include "core/startup/WindowCommandLine.h"

#include "core/Version.h"

#include <cstring>

namespace
{

// GTK 3's and GDK's options: gtk_init takes them out of argv later.
const char* const kToolkitOptionsWithValue[] = {"--display",   "--class",         "--name",         "--gtk-module",
                                                "--gtk-debug", "--gtk-no-debug", "--gdk-debug", "--gdk-no-debug"};
const char* const kToolkitSwitches[] = {"--g-fatal-warnings"};

// 0: not a toolkit option; 1: the word alone; 2: the word and the next.
int ToolkitOptionWords(const std::string& word)
{
    for (const char* option : kToolkitSwitches)
        if (word == option)
            return 1;
    for (const char* option : kToolkitOptionsWithValue)
    {
        const size_t length = std::strlen(option);
        if (word == option)
            return 2;
        // Only a '=' right after the name makes this one word: "--display=:1" matches, while
        // "--displayed" falls through and ends as unrecognized.
        if (word.size() > length && word.compare(0, length, option) == 0 && word[length] == '=')
            return 1;
    }
    return 0;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args)
{
    WindowCommandLine line;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& word = args[i];
        // A lone "-" and an empty word are too short to be options, so they count as files.
        if (!options || word.size() < 2 || word[0] != '-')
        {
            line.files.push_back(word);
            continue;
        }
        if (word == "--")
        {
            options = false;
            continue;
        }
        if (word == "-h" || word == "--help")
        {
            line.action = WindowCommandLine::Action::Help;
            return line;
        }
        if (word == "-V" || word == "--version")
        {
            line.action = WindowCommandLine::Action::Version;
            return line;
        }
        const int toolkitWords = ToolkitOptionWords(word);
        if (toolkitWords == 2 && i + 1 == args.size())
        {
            line.action = WindowCommandLine::Action::UsageError;
            line.error = "option '" + word + "' needs a value";
            return line;
        }
        if (toolkitWords != 0)
        {
            // The loop's own ++i passes the option itself, so only its value is added: 0 for
            // "--name=x", 1 for "--name x".
            i += static_cast<size_t>(toolkitWords - 1);
            continue;
        }
        line.action = WindowCommandLine::Action::UsageError;
        // Short options cannot be joined: "-hV" matches nothing above and is reported as invalid.
        line.error = (word.compare(0, 2, "--") == 0 ? "unrecognized option '" : "invalid option '") + word + "'";
        return line;
    }
    return line;
}

std::string WindowUsageText()
{
    return "Usage: tintlathe [OPTION]... [FILE]...\n"
           "Write the body of a per-pixel Lua function and see the image at once.\n"
           "\n"
           "FILE is a script to open in the window; of several, the first is opened.\n"
           "\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n"
           "\n"
           "GTK's own options, such as --display=DISPLAY, are passed on to it.\n"
           "Use tintlathe-render to render scripts without a window.\n";
}

std::string WindowVersionText()
{
    return "tintlathe " TINTLATHE_VERSION "\n";
}
