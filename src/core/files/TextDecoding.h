#pragma once
// Reading text files the way scripts and tables are read: a byte-order mark
// selects UTF-8, UTF-16 or UTF-32; without one the bytes are UTF-8, or
// ISO-8859-1 when they are not valid UTF-8. Lines end at LF, CR LF or CR.

#include <wx/arrstr.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

// Reads a whole regular file. False for a missing file, a directory, or a
// read error.
bool ReadFileBytes(const wxString& path, std::string& bytes);

// Reads all of standard input (switched to binary mode first).
bool ReadStdinBytes(std::string& bytes);

// Never fails: bytes that are not valid in the encoding their mark selects
// are read as ISO-8859-1, mark included. Embedded NULs are kept.
wxString DecodeTextBytes(const std::string& bytes);

// Converts exactly len bytes (embedded NULs included); false when they are
// not valid in the converter's encoding.
bool ConvertBytes(const wxMBConv& conv, const char* src, size_t len, wxString& out);

// Each byte as the character of its value (ISO-8859-1), which loses
// nothing: the last resort of every decoder here.
wxString TextFromLatin1(const std::string& bytes);

// The lines of the text without their line ends. A final line end does not
// start another line; an empty text has no lines.
wxArrayString SplitLines(const wxString& text);

// Script text as the program opens it: every line followed by a line feed,
// trailing white space removed, then exactly one line feed appended.
wxString ScriptTextFromBytes(const std::string& bytes);
