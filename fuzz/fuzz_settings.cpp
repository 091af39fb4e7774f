// Settings files: arbitrary bytes loaded into the main window's section,
// then saved and loaded again; the values must come back unchanged.

#include "FuzzCommon.h"

#include "core/settings/SettingsFile.h"
#include "core/settings/RememberedPaths.h"

#include <wx/strconv.h>

#include <string>
#include <vector>

namespace
{

// True when the locale's narrow encoding can hold any character (UTF-8):
// then every value read from a file can be written back.
bool LocaleEncodesEverything()
{
    const wchar_t sample[] = L"\u00E9\u20AC\U0001F600";
    return wxConvLibc.FromWChar(nullptr, 0, sample, 3) != wxCONV_FAILED;
}

bool localeEncodesEverything = false;

// The skip marker is never written, so its item comes back as the default.
std::vector<wxString> ExpectedAfterReload(const std::vector<wxString>& values)
{
    std::vector<wxString> expected = values;
    for (wxString& value : expected)
    {
        if (value == "!!SKIP!!")
        {
            value = "None";
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(true);
    localeEncodesEverything = LocaleEncodesEverything();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path input = fuzz::WorkFile("settings.in");
    static const std::filesystem::path output = fuzz::WorkFile("settings.out");
    fuzz::WriteBytes(input, data, size);

    RememberedPaths first;
    if (!LoadSettingsFile(fuzz::ToWx(input), first.section))
    {
        fuzz::Fail("LoadSettingsFile failed on a readable file");
    }
    const std::vector<wxString> values = first.Values();

    if (!SaveSettingsFile(fuzz::ToWx(output), first.section))
    {
        // Only a value the locale cannot encode may refuse to be written.
        if (localeEncodesEverything)
        {
            fuzz::Fail("SaveSettingsFile failed under a Unicode locale");
        }
        return 0;
    }

    RememberedPaths second;
    if (!LoadSettingsFile(fuzz::ToWx(output), second.section))
    {
        fuzz::Fail("the saved settings file cannot be read");
    }
    if (second.Values() != ExpectedAfterReload(values))
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            std::fprintf(stderr, "item %zu: loaded [%s] reloaded [%s]\n", i,
                         static_cast<const char*>(values[i].utf8_str()),
                         static_cast<const char*>(second.Values()[i].utf8_str()));
        }
        fuzz::Fail("settings changed in a save and reload round trip");
    }
    return 0;
}
