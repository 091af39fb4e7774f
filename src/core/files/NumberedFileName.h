#pragma once
// A file name template that yields the file name for a sequence index, so
// that numbered inputs and outputs advance with the index.
//
// "Samples/output0000.png" -> pattern "Samples/output%04d.png": index 7 gives
// Samples/output0007.png. "frame0100.bmp" keeps 100 as an offset: index 5
// gives frame0105.bmp. An explicit %01d ... %05d in the template is used as
// it stands. Names are built by our own code, never by handing the template
// to printf, so a percent sign that is not a zero-padded integer conversion
// (100%.png, %s, %n, %99999d) stays literally in the name.

#include <wx/string.h>

#include <cstdint>

class NumberedFileName
{
public:
    NumberedFileName() = default;
    explicit NumberedFileName(const wxString& name) { SetTemplate(name); }

    // An empty name keeps the previous pattern.
    void SetTemplate(const wxString& name);
    wxString NameFor(int32_t index) const;

    const wxString& GetTemplate() const { return templateName; }
    const wxString& GetPrefix() const { return prefix; }
    const wxString& GetPattern() const { return pattern; }
    const wxString& GetExtension() const { return extension; }
    int64_t GetOffset() const { return offset; }
    int32_t GetDigits() const { return digits; }

private:
    wxString templateName;
    wxString prefix;
    wxString pattern;
    wxString extension;
    int64_t offset = 0;
    int32_t digits = -1;
    // Where in the pattern the number goes: the conversion chosen for the
    // template, not merely the first one that looks like it.
    size_t conversionStart = 0;
};
