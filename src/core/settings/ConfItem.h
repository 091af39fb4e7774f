#pragma once
// Settings items and the named section that groups them. A section is
// stored as one block of lines:
//
//   -BeginConfItem<name>
//   <key><value>            one line per item, in registration order
//   -EndConfItem
//
// Inside a value a line feed is written as backslash n. A literal backslash
// that would otherwise read as part of such a pair is doubled (see
// ConfItemSTR_cls), so every value reads back exactly as it was.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class ConfItem_cls
{
public:
    // Sets the key; the value only when the given one is not empty.
    virtual void Define(const wxString& newKey, const wxString& newValue) = 0;
    // Takes the value from a file line that belongs to this item.
    virtual bool ParseLine(const wxString& line) = 0;
    // The item's line with its line feed, or an empty string.
    virtual wxString ToText() const = 0;
    virtual wxString GetValue() const = 0;

    // Includes the trailing "=", e.g. "LastOpenedScript=".
    wxString key = "NONE";
    // Read and assigned directly by the code that uses the setting.
    wxString value = "NONE";

protected:
    // Items live as members of their owner and are never deleted through
    // this base.
    ~ConfItem_cls() = default;
};

// A free-text value.
class ConfItemSTR_cls final : public ConfItem_cls
{
public:
    void Define(const wxString& newKey, const wxString& newValue) override;
    // Belongs to this item when the line starts with the key; the rest of
    // the line, decoded, becomes the value (an empty rest gives an empty
    // value).
    bool ParseLine(const wxString& line) override;
    // Nothing for the value "!!SKIP!!".
    wxString ToText() const override;
    wxString GetValue() const override;
};

class ConfItemList_cls
{
public:
    ConfItemList_cls() = default;
    ConfItemList_cls(const wxString& sectionName, bool useDefaults);

    // Defines the item with the key and, when applyDefaults is set, the
    // default value (otherwise the item keeps its value), then appends it.
    // The item must outlive the section.
    void Register(ConfItem_cls* item, const wxString& itemKey, const wxString& defaultValue);

    wxString ToText() const;

    // When lines[index] opens this section's block, gives the following
    // lines to ParseLine up to "-EndConfItem" or the end of the lines and
    // leaves index at the last line consumed; returns true. Otherwise
    // changes nothing and returns false.
    bool ReadBlock(const wxArrayString& lines, size_t& index);

    // Offers the line to every item; true when at least one took it.
    bool ParseLine(const wxString& line);

    wxString name;
    std::vector<ConfItem_cls*> items;
    bool applyDefaults = false;
};
