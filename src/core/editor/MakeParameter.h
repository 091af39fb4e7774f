#pragma once
// "Make Parameter…": a number literal of the script becomes a declared
// parameter. A "--@param" line with the number as its default goes after the
// script's last declaration (or at the very top), and the literal becomes
// P.name. Positions are characters of the text, as the editor counts them.

#include <wx/string.h>

#include <optional>

struct NumberLiteral
{
    // [start, end) of the literal, with a unary minus before it included.
    long start = 0;
    long end = 0;
    double value = 0;
    // The literal's precision: 1 for whole numbers, 0.01 for "1.25",
    // 0.0001 for "2.5e-3".
    double step = 1;
};

// The number literal under position (inside it or just after it); none in a
// string, a comment or plain code. A minus before the literal joins it when
// it is a unary operator and the literal is not raised to a power after it
// (-2^2 is -(2^2)).
std::optional<NumberLiteral> NumberLiteralAt(const wxString& text, long position);

// Why name cannot be a new parameter of text (not a Lua name, a keyword, or
// already declared); empty when it can.
wxString NewParamNameProblem(const wxString& text, const wxString& name);

// The declaration line (without its line break) for literal under name: the
// value as default, limits 0..2v for a positive value, -2|v|..2|v| for a
// negative one, 0..1 for zero, and the literal's precision as step.
wxString MakeParamDeclaration(const NumberLiteral& literal, const wxString& name);

struct MakeParameterEdit
{
    // Replace [literalStart, literalEnd) by replacement ...
    long literalStart = 0;
    long literalEnd = 0;
    wxString replacement;
    // ... and insert inserted at insertAt (in the text as it was before
    // either change).
    long insertAt = 0;
    wxString inserted;
};

MakeParameterEdit MakeParameterEditFor(const wxString& text, const NumberLiteral& literal, const wxString& name);

// The text after edit, for checking it.
wxString ApplyMakeParameterEdit(const wxString& text, const MakeParameterEdit& edit);
