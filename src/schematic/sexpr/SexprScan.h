#pragma once

#include <cstddef>
#include <string_view>

namespace zelvane {

// The vector instructions that the scans below take bytes with: SSE2 (every x86-64
// processor), or AVX2 where the processor has it.
enum class ScanWidth { Sse2, Avx2 };
// The widest this processor has, which the scans use unless told otherwise.
ScanWidth WidestScan();
// Makes the scans use `width`, or the widest there is when that is narrower (for tests,
// which check every width there is). Not while another thread scans.
void SetScanWidth(ScanWidth width);

// Where a list ends that the reader passes over without taking it apart: `from` is just
// inside it, after its '(' and any items already read. Returns one past its ')', or
// std::string_view::npos when the bytes up to the end of the text are not a whole list
// (an open list or quoted text, or a byte that no schematic holds outside quotes). The
// bytes are taken 64 at a time (ScanWidth): only parentheses, quotes and control bytes stop
// the scan.
std::size_t EndOfSkippedList(std::string_view text, std::size_t from);

// Where a passed-over list ends, `depth` lists deep at `from` (1: directly inside it), unless
// a list directly inside it that begins after `from` may have the head `head` (bare or
// quoted): then npos with `found` at that list's '(' (`found` is npos otherwise). Otherwise
// as EndOfSkippedList.
std::size_t EndOfListWatching(std::string_view text, std::size_t from, std::size_t depth,
                              std::string_view head, std::size_t& found);

// Where the list around a passed-over one ends: `from` is just inside the inner list (after
// its head). Returns one past the outer list's ')', or npos as EndOfSkippedList does; or npos
// with `laterId` at its '(' when a later list directly inside the outer one may have the
// head `id`, which a schematic parse keeps (`laterId` is npos otherwise).
std::size_t EndOfListAround(std::string_view text, std::size_t from, std::size_t& laterId);

// One past the closing quote of the quoted text whose opening quote is at `at`, or npos
// when the line or the text ends first. A backslash keeps the next byte in the text,
// unless that byte ends the line.
std::size_t EndOfQuotedText(std::string_view text, std::size_t at);

}  // namespace zelvane
