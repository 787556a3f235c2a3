#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvane {

// Prefixes of the schematic lines that the loader and the saver recognise.
inline constexpr std::string_view kHeaderLine = "EESchema Schematic File Version 2";
inline constexpr std::string_view kTitlePrefix = "Title \"";
inline constexpr std::string_view kCompStart = "$Comp";
inline constexpr std::string_view kCompEnd = "$EndComp";
inline constexpr std::string_view kPartPrefix = "L ";
inline constexpr std::string_view kReferenceFieldPrefix = "F 0 ";
inline constexpr std::string_view kValuePrefix = "F 1 \"";
inline constexpr std::string_view kFootprintPrefix = "F 2 \"";
inline constexpr std::string_view kUserFieldPrefix = "F 3 \"";
inline constexpr std::string_view kSheetStart = "$Sheet";
inline constexpr std::string_view kSheetEnd = "$EndSheet";
inline constexpr std::string_view kSheetNamePrefix = "F0 \"";
inline constexpr std::string_view kSheetFilePrefix = "F1 \"";

// The first bytes of the lines the loader takes ('$' blocks, 'A' instance lines, 'F' fields,
// 'L' part lines, 'T' the title, 'U' unit and time stamp lines); it passes over every other
// line but a file's first.
inline constexpr std::string_view kLoaderLineStarts = "$AFLTU";

// True for the first line of a file the loader reads: "EESchema Schematic File Version N",
// N from 1 to 4, alone or followed by a space and any text (older files carry a date).
bool IsHeaderLine(std::string_view line);

// Position of the quote that closes a quoted text: the first double quote not escaped by
// a backslash (KiCad writes \" and \\ inside texts). npos when there is none.
std::size_t ClosingQuote(std::string_view rest);

// True when `text` written between quotes reads back as itself: no line end, no quote that
// is not escaped, and no final backslash that would escape the closing quote.
bool FitsBetweenQuotes(std::string_view text);

// The text of a field: `rest` (what follows the opening quote) up to its closing quote,
// or the whole of `rest` when it has none.
std::string_view FieldText(std::string_view rest);

// Field number (1, 2 or 3) of a value, footprint or user field line; 0 for other lines.
int FieldLineKind(std::string_view line);

// A field line numbered 4 or up that carries a name: `F n "text" ... "name"`.
struct NamedFieldLine {
    int number = 0;
    std::size_t textStart = 0;  // position of the text in the line, after its opening quote
    std::string_view text;      // up to its closing quote, escapes kept
    std::string_view name;      // the quoted text after it, escapes kept; never empty
};

// The parts of a named field line, or none for any other line: a field number below 4, a
// text or a name without closing quote, no name or an empty one. Such lines are no named
// field: the loader leaves them and the saver copies them.
std::optional<NamedFieldLine> ParseNamedFieldLine(std::string_view line);

// The reference of a part line ("L <part> <reference>"): the text after the first space
// that follows the prefix, or the whole rest when there is no space.
std::string_view PartLineReference(std::string_view line);

// The part name of a part line: the text before that space, or empty.
std::string_view PartLineName(std::string_view line);

}  // namespace zelvane
