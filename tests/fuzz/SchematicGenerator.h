#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace zelvane::fuzz {

// Builds schematic files that look like the real ones, with the oddities found in the
// wild: escaped quotes, field lines without closing quote or tail, missing or repeated
// field lines, field lines before the part line, power symbols, several units of one
// reference, unfinished blocks, stray lines, non-ASCII and NUL bytes, and every kind of
// line end. All choices come from the fuzz input.
class SchematicGenerator {
  public:
    explicit SchematicGenerator(FuzzedDataProvider& in) : in_(in) {}

    // The bytes of one file; its sheet blocks name "a.sch", "./a.sch", "b.sch" or a file
    // that does not exist.
    std::string file();

    // A text that an edit may store.
    std::string editText();

    // A field name, of those the files use or one they do not.
    std::string fieldName();

  private:
    std::string componentBlock();
    std::string sheetBlock();
    // A value, footprint or user field line; of a random kind when `kind` is 0.
    std::string fieldLine(int kind = 0);
    // A field line numbered 4 and up, mostly with a name (some spelled alike, some with
    // escaped quotes), sometimes without one or cut off.
    std::string namedLine();
    std::string partLine();
    std::string withLineEnds(const std::string& lf);

    template <std::size_t N>
    const char* pick(const char* const (&choices)[N]) {
        return choices[in_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
    }

    FuzzedDataProvider& in_;
};

}  // namespace zelvane::fuzz
