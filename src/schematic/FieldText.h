#pragma once

#include <cstddef>
#include <string_view>

namespace zelvane {

// Prefixes of the schematic lines that the loader and the saver recognise.
inline constexpr std::string_view kHeaderLine = "EESchema Schematic File Version 2";
inline constexpr std::string_view kTitlePrefix = "Title \"";
inline constexpr std::string_view kCompStart = "$Comp";
inline constexpr std::string_view kCompEnd = "$EndComp";
inline constexpr std::string_view kPartPrefix = "L ";
inline constexpr std::string_view kValuePrefix = "F 1 \"";
inline constexpr std::string_view kFootprintPrefix = "F 2 \"";
inline constexpr std::string_view kUserFieldPrefix = "F 3 \"";
inline constexpr std::string_view kSheetStart = "$Sheet";
inline constexpr std::string_view kSheetEnd = "$EndSheet";
inline constexpr std::string_view kSheetNamePrefix = "F0 \"";
inline constexpr std::string_view kSheetFilePrefix = "F1 \"";

// Position of the quote that closes a quoted text: the first double quote not escaped by
// a backslash (KiCad writes \" and \\ inside texts). npos when there is none.
std::size_t ClosingQuote(std::string_view rest);

// The text of a field: `rest` (what follows the opening quote) up to its closing quote,
// or the whole of `rest` when it has none.
std::string_view FieldText(std::string_view rest);

// Field number (1, 2 or 3) of a value, footprint or user field line; 0 for other lines.
int FieldLineKind(std::string_view line);

// The reference of a part line ("L <part> <reference>"): the text after the first space
// that follows the prefix, or the whole rest when there is no space.
std::string_view PartLineReference(std::string_view line);

// True for a reference that KiCad has numbered: not empty and without "?" ("R?" and
// "DD??" are placeholders that many blocks share).
bool IsAnnotated(std::string_view reference);

// The part name of a part line: the text before that space, or empty.
std::string_view PartLineName(std::string_view line);

}  // namespace zelvane
