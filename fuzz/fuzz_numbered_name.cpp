// Numbered file name templates: the input is a template (percent signs,
// digits, folders, any length) and a few sequence indices.

#include "FuzzCommon.h"

#include "core/files/NumberedFileName.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

wxString TemplateFromBytes(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
    {
        text = wxString::From8BitData(bytes.data(), bytes.size());
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Initialise(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    // Integers are taken from the end of the input, the template is the rest.
    const uint8_t mode = provider.ConsumeIntegral<uint8_t>();
    std::vector<int32_t> indices = {0, 1, -1, 7, 12345, -999999, INT32_MAX, INT32_MIN};
    const int extra = provider.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < extra; ++i)
    {
        indices.push_back(provider.ConsumeIntegral<int32_t>());
    }
    wxString name = TemplateFromBytes(provider.ConsumeRemainingBytesAsString());

    // Long templates without long inputs: a deep folder in front, or the
    // template repeated (which repeats its percent signs and digits too).
    if ((mode & 1) != 0)
    {
        wxString folder;
        while (folder.length() < 1100)
        {
            folder += "deep/";
        }
        name = folder + name;
    }
    if ((mode & 2) != 0 && !name.empty())
    {
        const wxString unit = name;
        while (name.length() < 1100)
        {
            name += unit;
        }
    }

    NumberedFileName numbered;
    numbered.SetTemplate(name);
    std::vector<wxString> names;
    for (int32_t index : indices)
    {
        names.push_back(numbered.NameFor(index));
        if (!name.empty() && names.back().empty())
        {
            fuzz::Fail("NameFor gave an empty name for a non-empty template");
        }
    }

    // A template without percent signs names itself at index 0, and every
    // index when it holds no number.
    if (!name.empty() && name.Find('%') == wxNOT_FOUND)
    {
        if (names[0] != name)
        {
            fuzz::Fail("index 0 does not give the template back");
        }
        if (numbered.GetDigits() < 0)
        {
            for (const wxString& n : names)
            {
                if (n != name)
                {
                    fuzz::Fail("a template without a number changed with the index");
                }
            }
        }
    }

    // A template read for its trailing number gives itself back at index 0,
    // percent signs in front of the number included ("%07d_0001.png").
    if (numbered.GetDigits() > 0 && numbered.GetPattern() != name && names[0] != name)
    {
        fuzz::Fail("index 0 does not give a template with a trailing number back");
    }

    // An empty template keeps the previous pattern.
    numbered.SetTemplate(wxString());
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (numbered.NameFor(indices[i]) != names[i])
        {
            fuzz::Fail("an empty template changed the names");
        }
    }
    return 0;
}
