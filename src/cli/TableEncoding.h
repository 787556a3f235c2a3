#pragma once

#include <string>
#include <string_view>

namespace zelvane::cli {

// True when every byte of `text` is part of a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

// `text` read as Latin-1 with the printable characters of Windows-1252 at 0x80 to 0x9F (the
// "Western" encoding of spreadsheets), written as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// `text` without the blanks (spaces and tabs) at its start and end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace zelvane::cli
