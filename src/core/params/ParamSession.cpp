/*
 * Carries one script's parameter state between the editor text, the panel, the undo history and
 * the parameter file. User edits (Set, Reset, ResetAll, Randomize, ApplyPreset) go through Change,
 * which records an undo step unless a gesture is open. Change itself, and what must not add a step
 * of its own (new script text, Undo, Redo, loading a file), go through Install, which renews
 * values, snapshot and remembered together. OpenFile or Detach starts a script afresh, and
 * SetScriptText then follows its edits. Writes to the file change the data in memory first and put
 * it back when Save fails.
 */
#include "core/params/ParamSession.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace
{

std::string Utf8(const wxString& text)
{
    // The buffer must live until the copy is made. Copying by length keeps an embedded null from
    // cutting the text short.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// What the panel shows of the declarations: everything but the lines, so
// that adding a line above them keeps the widgets (and the focus).
std::string ShapeOf(const ParamDeclarations& declarations)
{
    // Control characters part the fields, so that "ab" before "c" does not give the same text as
    // "a" before "bc".
    std::ostringstream text;
    auto optional = [&text](const std::optional<double>& number) {
        // A missing limit is "-", which FormatNumber never returns, so it differs from a limit of
        // 0.
        text << (number ? FormatNumber(*number) : std::string("-")) << '\x1f';
    };
    for (const ParamDeclaration& d : declarations.list)
    {
        text << d.name << '\x1f' << int(d.type) << '\x1f' << FormatParamValue(d.defaultValue) << '\x1f';
        optional(d.min);
        optional(d.max);
        optional(d.softMin);
        optional(d.softMax);
        optional(d.step);
        text << (d.digits ? *d.digits : -1) << '\x1f' << d.logScale << d.live << d.random << '\x1f';
        for (const std::string& v : d.values)
            text << v << '\x1e';
        for (const std::string& l : d.labels)
            text << l << '\x1e';
        text << d.label << '\x1f' << d.help << '\x1f' << d.group << '\x1d';
    }
    return text.str();
}

// An evenly drawn fraction in [0, 1) from the generator's 53 high bits: the
// same on every platform, unlike the standard distributions.
double Fraction(std::mt19937_64& generator)
{
    // 9007199254740992 is 2^53. A double holds every 53-bit integer exactly, so nothing is rounded
    // and the largest result is 1 - 2^-53, never 1.
    return double(generator() >> 11) * (1.0 / 9007199254740992.0);
}

// The default must hold the alternative that belongs to d.type, or std::get throws. The number of
// draws depends on the type alone: two for a point, three for a color, one for the others. The
// result is not checked here; Randomize does that.
ParamValue RandomValue(const ParamDeclaration& d, std::mt19937_64& generator)
{
    switch (d.type)
    {
    case ParamType::Number:
    case ParamType::Int:
    {
        const double around = d.type == ParamType::Int ? double(std::get<int64_t>(d.defaultValue))
                                                       : std::get<double>(d.defaultValue);
        // Without limits the range reaches as far from the default as the default is from 0, but
        // at least 1: a default of 50 gives 0..100, a default of 0 gives -1..1.
        const double spread = std::max(1.0, std::fabs(around));
        double lo = d.softMin ? *d.softMin : d.min ? *d.min : around - spread;
        double hi = d.softMax ? *d.softMax : d.max ? *d.max : around + spread;
        if (d.min)
            lo = std::max(lo, *d.min);
        if (d.max)
            hi = std::min(hi, *d.max);
        // A single soft limit can lie beyond the end guessed from the default: lo 10 and hi 4
        // become 4..10. The clamps below need lo <= hi.
        if (hi < lo)
            std::swap(lo, hi);
        const double f = Fraction(generator);
        // Between 1 and 100 a fraction of 0.5 gives 10 on the log scale and 50.5 on the linear
        // one. The logarithm needs lo above 0; otherwise the draw is linear.
        double number = d.logScale && lo > 0 ? std::exp(std::log(lo) + f * (std::log(hi) - std::log(lo)))
                                             : lo + f * (hi - lo);
        if (d.step && *d.step > 0)
            number = lo + std::round((number - lo) / *d.step) * *d.step;
        // Rounding to a step can pass the upper end: with 0..10 and a step of 6, 9.5 becomes 12
        // and is brought back to 10.
        number = std::clamp(number, lo, hi);
        if (d.type == ParamType::Int)
        {
            // Limits are doubles even for an int. With hi at 3.5 a draw of 3.5 rounds to 4, and
            // floor(hi) brings it back to 3.
            const double whole = std::clamp(std::round(number), std::ceil(lo), std::floor(hi));
            // Held in range before the cast, since converting a double that int64_t cannot hold is
            // undefined.
            return int64_t(std::clamp(whole, -double(kMaxParamInt), double(kMaxParamInt)));
        }
        return number;
    }
    case ParamType::Bool:
        return (generator() >> 63) != 0;
    case ParamType::Choice:
        // Scaled and cut to an index: with four values, 0.6 gives 2.4 and so values[2]. The list
        // must not be empty.
        return d.values[size_t(Fraction(generator) * double(d.values.size()))];
    case ParamType::Color:
    {
        ParamColor color;
        // The top byte of each draw is 0..255. The components are drawn in the order r, g, b;
        // another order would give other colors for the same seed.
        for (int* component : {&color.r, &color.g, &color.b})
            *component = int(generator() >> 56);
        return color;
    }
    case ParamType::Point:
    {
        ParamPoint point;
        // Two statements fix the order of the draws; as arguments of one call they could be
        // evaluated either way round.
        point.x = Fraction(generator);
        point.y = Fraction(generator);
        return point;
    }
    }
    return d.defaultValue;
}

// The locale's decimal separator as '.', when the text has no '.' of its own.
std::string WithPoint(const std::string& text, char decimalSeparator)
{
    std::string result = text;
    // With ',' as separator "1,5" becomes "1.5", while "1.000,5" already has a '.' and is passed
    // on unchanged.
    if (decimalSeparator != '.' && result.find('.') == std::string::npos)
        std::replace(result.begin(), result.end(), decimalSeparator, '.');
    return result;
}

}  // namespace

bool ParseTypedParamValue(const ParamDeclaration& declaration, const std::string& text, char decimalSeparator,
                          ParamValue& value, std::string& error)
{
    if (declaration.type == ParamType::Number || declaration.type == ParamType::Int)
        return ParseParamValue(declaration, WithPoint(text, decimalSeparator), value, error);
    const size_t semicolon = text.find(';');
    if (declaration.type == ParamType::Point && decimalSeparator == ',' && semicolon != std::string::npos)
    {
        // "0,3; 0,7": the comma is the user's decimal point.
        std::string x = text.substr(0, semicolon);
        std::string y = text.substr(semicolon + 1);
        std::replace(x.begin(), x.end(), ',', '.');
        std::replace(y.begin(), y.end(), ',', '.');
        // The ';' becomes the ',' between the coordinates, so "0,3; 0,7" is handed on as "0.3,
        // 0.7".
        return ParseParamValue(declaration, x + "," + y, value, error);
    }
    // Other types, and points without that ';', go on as typed: a comma may be part of a choice or
    // stand between components.
    return ParseParamValue(declaration, text, value, error);
}

// Starts with an empty set, so that Snapshot() is not null before a script is read.
ParamSession::ParamSession() : snapshot(std::make_shared<const ParamSet>()) {}

bool ParamSession::SetScriptText(const std::string& utf8Text)
{
    ParamDeclarations read = ReadParamDeclarations(utf8Text);
    if (!read.Ok())
        return false;
    const std::string newShape = ShapeOf(read);
    // Starts from the remembered values and lays those in force over them, so a name that has both
    // takes the one in force.
    ParamSet pool = remembered;
    for (const ParamSetEntry& entry : values.entries)
        if (ParamValue* known = pool.Find(entry.name))
            *known = entry.value;
        else
            pool.entries.push_back(entry);
    ParamSet kept = KeepValuesAcrossEdit(pool, read);
    // read is emptied here, so newShape and kept have to be worked out before it.
    declarations = std::move(read);
    // A step restores what fits the new declarations.
    for (auto* steps : {&undoSteps, &redoSteps})
        for (ParamSet& step : *steps)
            step = KeepValuesAcrossEdit(step, declarations);
    if (gestureStart)
        gestureStart = KeepValuesAcrossEdit(*gestureStart, declarations);
    // Install and not Change: an edit of the script text must not become a step of the value
    // history.
    Install(std::move(kept));
    const bool rebuild = newShape != shape;
    shape = newShape;
    return rebuild;
}

// Makes a new snapshot object instead of changing the old one, so a render that still holds the
// old one keeps its values. Names absent from next stay in remembered, where SetScriptText can
// find them again.
void ParamSession::Install(ParamSet next)
{
    // After Detach the snapshot is null, and one must be made even if next equals the values, as
    // when both are empty.
    if (!(next == values) || !snapshot)
    {
        values = std::move(next);
        snapshot = std::make_shared<const ParamSet>(values);
        for (const ParamSetEntry& entry : values.entries)
            if (ParamValue* known = remembered.Find(entry.name))
                *known = entry.value;
            else
                remembered.entries.push_back(entry);
    }
}

// Outside a gesture the old values become an undo step and the redo steps are dropped. Inside one
// nothing is recorded, because EndGesture adds a single step for the whole drag.
void ParamSession::Change(ParamSet next)
{
    if (next == values)
        return;
    if (!gestureStart)
    {
        // Must come before Install, which overwrites values.
        undoSteps.push_back(values);
        redoSteps.clear();
    }
    Install(std::move(next));
}

bool ParamSession::Set(const std::string& name, const ParamValue& value, std::string& error)
{
    const ParamDeclaration* declaration = declarations.Find(name);
    if (declaration == nullptr)
    {
        error = "no parameter named '" + name + "'";
        return false;
    }
    if (!CheckParamValue(*declaration, value, error))
        return false;
    // Works on a copy, so that Change can compare it with the values in force. Find's result is
    // used unchecked: values must have an entry for every declared name.
    ParamSet next = values;
    *next.Find(name) = value;
    Change(std::move(next));
    return true;
}

bool ParamSession::SetFromText(const std::string& name, const std::string& text, char decimalSeparator,
                               std::string& error)
{
    const ParamDeclaration* declaration = declarations.Find(name);
    if (declaration == nullptr)
    {
        error = "no parameter named '" + name + "'";
        return false;
    }
    ParamValue value;
    if (!ParseTypedParamValue(*declaration, text, decimalSeparator, value, error))
        return false;
    // Goes through Set, so that typed text meets the same check and makes the same kind of step as
    // a value set directly.
    return Set(name, value, error);
}

void ParamSession::BeginGesture()
{
    // A second call before EndGesture keeps the first start. Calls do not nest: one EndGesture
    // closes the gesture.
    if (!gestureStart)
        gestureStart = values;
}

void ParamSession::EndGesture()
{
    if (!gestureStart)
        return;
    // A drag from 0.2 over 0.5 to 0.8 leaves one step that holds 0.2. A drag that comes back to
    // 0.2 leaves none, and the redo steps survive.
    ParamSet start = std::move(*gestureStart);
    gestureStart.reset();
    if (!(start == values))
    {
        undoSteps.push_back(std::move(start));
        redoSteps.clear();
    }
}

// True also when the value was the default already; no step is made then.
bool ParamSession::Reset(const std::string& name)
{
    const ParamDeclaration* declaration = declarations.Find(name);
    if (declaration == nullptr)
        return false;
    std::string ignored;
    return Set(name, declaration->defaultValue, ignored);
}

void ParamSession::ResetAll()
{
    Change(DefaultParamSet(declarations));
}

void ParamSession::Randomize(uint64_t seed)
{
    std::mt19937_64 generator(seed);
    ParamSet next = values;
    for (const ParamDeclaration& declaration : declarations.list)
    {
        // Drawn for every parameter, so that leaving one alone does not
        // change what the others get from the same seed.
        ParamValue drawn = RandomValue(declaration, generator);
        // A drawn value that fails the check is dropped and the parameter keeps its present value.
        std::string ignored;
        if (declaration.random && CheckParamValue(declaration, drawn, ignored))
            *next.Find(declaration.name) = std::move(drawn);
    }
    // One Change for the whole set, so a single Undo takes back all the drawn values.
    Change(std::move(next));
}

bool ParamSession::Undo()
{
    // A drag still open becomes a step first, and that step is then the one undone.
    EndGesture();
    if (undoSteps.empty())
        return false;
    // After 1, 2, 3 the undo steps are [1, 2]; Undo leaves [1], puts 2 in force and 3 on the redo
    // steps. Install is used below because Change would add a step and clear the redo steps.
    redoSteps.push_back(values);
    ParamSet step = std::move(undoSteps.back());
    undoSteps.pop_back();
    Install(std::move(step));
    return true;
}

bool ParamSession::Redo()
{
    // If an open drag has changed a value, this clears the redo steps, and Redo returns false.
    EndGesture();
    if (redoSteps.empty())
        return false;
    undoSteps.push_back(values);
    ParamSet step = std::move(redoSteps.back());
    redoSteps.pop_back();
    Install(std::move(step));
    return true;
}

void ParamSession::OpenFile(const wxString& scriptPath, const std::string& utf8Text,
                            std::vector<std::string>& messages)
{
    Detach(utf8Text);
    // Set even when there is no file on disk yet, so that StoreLast and SavePreset have a path to
    // write to.
    file.emplace(ParamFilePathFor(scriptPath));
    wxString error;
    const std::string fileName(wxFileName(file->Path()).GetFullName().utf8_str());
    switch (file->Load(error))
    {
    case ParamFile::LoadResult::Missing:
        return;
    case ParamFile::LoadResult::Failed:
        messages.push_back(Utf8(wxString::Format(
            _("The parameter file \"%s\" cannot be read (%s); it is left as it is, and the parameters start at "
              "their defaults."),
            wxString::FromUTF8(fileName), error)));
        return;
    case ParamFile::LoadResult::Loaded:
        break;
    }
    ParamSources sources;
    sources.saved = &file->data.last;
    sources.strict = false;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    ParamSet merged;
    // Installed without a step, so Undo cannot go back to the defaults from before the load. If
    // the merge fails, the values from Detach stay.
    if (MergeParamValues(declarations, sources, merged, errors, notes))
        Install(std::move(merged));
    for (const std::string& note : notes)
        messages.push_back(fileName + ": " + note);
    const std::vector<std::string> unused = UnusedNames();
    if (!unused.empty())
    {
        std::string names;
        for (const std::string& name : unused)
            names += (names.empty() ? "" : ", ") + name;
        messages.push_back(Utf8(wxString::Format(_("%s keeps values for names this script does not declare: %s"),
                                                 wxString::FromUTF8(fileName), wxString::FromUTF8(names))));
    }
}

void ParamSession::Detach(const std::string& utf8Text)
{
    // Everything is cleared before the text is read. Were remembered left, a parameter of the same
    // name in the new script could take the old script's value.
    file.reset();
    values = ParamSet();
    remembered = ParamSet();
    declarations = ParamDeclarations();
    undoSteps.clear();
    redoSteps.clear();
    gestureStart.reset();
    shape.clear();
    // Being null, it makes the Install below create a snapshot even when the set is empty.
    snapshot.reset();
    SetScriptText(utf8Text);
    // A script whose declarations do not read yet still gets a set.
    Install(KeepValuesAcrossEdit(values, declarations));
}

// The values in force and the history stay as they are. When no file is there, the data is only
// copied in memory; a later StoreLast or SavePreset writes it.
void ParamSession::MoveTo(const wxString& scriptPath, std::vector<std::string>& messages)
{
    ParamFile moved(ParamFilePathFor(scriptPath));
    wxString error;
    const ParamFile::LoadResult loaded = moved.Load(error);
    if (loaded == ParamFile::LoadResult::Failed)
        messages.push_back(Utf8(wxString::Format(_("The parameter file \"%s\" cannot be read (%s); it is left as it is."),
                                                 wxFileName(moved.Path()).GetFullName(), error)));
    else if (loaded == ParamFile::LoadResult::Missing && file && file->Writable())
        moved.data = file->data;
    // Replaced last, since the old file's data is copied from above.
    file.emplace(std::move(moved));
}

bool ParamSession::StoreLast(wxString& why)
{
    // Having no file, or one that must not be written, counts as success: there is nothing to
    // store.
    if (!file || !file->Writable())
        return true;
    JsonObject last = file->data.last;
    StoreParamValues(declarations, values, last);
    // No file for a script that never had anything to keep.
    const bool exists = wxFileName::FileExists(file->Path());
    // Unchanged values are still written when they are not empty and the file does not exist, as
    // after MoveTo to a new name.
    if (last == file->data.last && (exists || last.empty()))
        return true;
    const JsonObject before = file->data.last;
    file->data.last = std::move(last);
    if (file->Save(why))
        return true;
    // Put back, so that the next call sees the difference again and tries once more.
    file->data.last = before;
    return false;
}

std::vector<std::string> ParamSession::PresetNames() const
{
    return file ? file->data.PresetNames() : std::vector<std::string>();
}

bool ParamSession::SavePreset(const std::string& name, wxString& why)
{
    if (!file)
    {
        why = _("Save the script first: presets are kept beside it.");
        return false;
    }
    if (!file->Writable())
    {
        why = _("The parameter file could not be read when the script was opened; it is left as it is.");
        return false;
    }
    // The whole data is kept, because both the preset and the last values change before Save.
    const ParamFileData before = file->data;
    JsonObject* target = nullptr;
    for (auto& preset : file->data.presets)
        if (preset.first == name)
            target = &preset.second;
    if (target == nullptr)
    {
        file->data.presets.emplace_back(name, JsonObject());
        // Taken only after emplace_back, which may move the presets and would invalidate an
        // earlier pointer.
        target = &file->data.presets.back().second;
    }
    StoreParamValues(declarations, values, *target);
    StoreParamValues(declarations, values, file->data.last);
    if (file->Save(why))
        return true;
    file->data = before;
    return false;
}

bool ParamSession::DeletePreset(const std::string& name, wxString& why)
{
    if (!file || !file->Writable())
    {
        why = _("There is no parameter file to change.");
        return false;
    }
    const ParamFileData before = file->data;
    auto& presets = file->data.presets;
    const auto found =
        std::find_if(presets.begin(), presets.end(), [&name](const auto& preset) { return preset.first == name; });
    if (found == presets.end())
    {
        why = wxString::Format(_("There is no preset named \"%s\"."), wxString::FromUTF8(name));
        return false;
    }
    presets.erase(found);
    if (file->Save(why))
        return true;
    // The copy also brings the preset back at its old place in the list.
    file->data = before;
    return false;
}

bool ParamSession::ApplyPreset(const std::string& name, std::vector<std::string>& notes)
{
    if (!file)
        return false;
    ParamSources sources;
    sources.presets = &file->data.presets;
    sources.presetName = name;
    sources.strict = false;
    std::vector<std::string> errors;
    ParamSet merged;
    if (!MergeParamValues(declarations, sources, merged, errors, notes))
    {
        // Errors join the notes, so the caller has one list to show; the values in force stay
        // untouched.
        notes.insert(notes.end(), errors.begin(), errors.end());
        return false;
    }
    Change(std::move(merged));
    return true;
}

std::vector<std::string> ParamSession::UnusedNames() const
{
    return file ? UnusedParamNames(declarations, file->data) : std::vector<std::string>();
}
