#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PopulatedAllocator.h"

namespace zelvane {

// What a schematic parse (SexprDetail::Schematic) opened a list of the file's top list as,
// so that a walk over the top list's items can tell placed symbols and sheets without
// reading each item's head; Unknown for every other list and for every list of a whole
// parse, whose head tells.
enum class SexprOpened : std::uint8_t { Unknown, Symbol, Sheet };

// A .kicad_sch file as a tree of lists and atoms over its bytes. Nothing is copied or
// re-printed: every node knows the span of its bytes, so that an edit can replace exactly
// the bytes of one value and leave every other byte, spacing and line end alone.
//
// A node takes 24 bytes (a parse makes some 60 of them per placed symbol), so offsets are
// 32 bits: a parse refuses a file of 4 GiB or more.
struct SexprNode {
    const SexprNode* first = nullptr;  // of a list: its first item; the others follow it
    std::uint32_t count = 0;           // of a list: its items
    std::uint32_t begin = 0;           // first byte: '(' of a list, the opening quote, or the atom
    std::uint32_t end = 0;             // one past the last byte: after ')' or the closing quote
    bool list = false;
    bool quoted = false;  // an atom written between double quotes
    SexprOpened opened = SexprOpened::Unknown;

    // Of a list: the tree's nodes, side by side.
    std::span<const SexprNode> items() const { return {first, count}; }

    // The bytes of an atom, without its quotes (escapes kept).
    std::string_view raw(std::string_view text) const {
        return quoted ? text.substr(begin + 1, end - begin - 2) : text.substr(begin, end - begin);
    }
    // The first atom of a list ("symbol" for `(symbol …)`), or empty.
    std::string_view head(std::string_view text) const {
        return list && count != 0 && !first->list ? first->raw(text) : std::string_view{};
    }
    // The item after a list's head when it is an atom (`"…"` of `(uuid "…")`), or nullptr.
    const SexprNode* argument() const {
        return list && count > 1 && !first[1].list ? &first[1] : nullptr;
    }
    // The first item that is a list with this head, or nullptr.
    const SexprNode* child(std::string_view text, std::string_view name) const;
    // True when this is a list opened as `as`, or one not told whose head is `name`.
    bool isList(std::string_view text, SexprOpened as, std::string_view name) const {
        return opened == as || (opened == SexprOpened::Unknown && head(text) == name);
    }
};
static_assert(sizeof(SexprNode) == 24, "the tag takes a byte of the node's padding");

// The text of a quoted atom as KiCad reads it: \" \\ \a \b \f \n \r \t \v, \xH and \xHH,
// octal \o to \ooo decoded; a bare \x is x, any other \c a backslash and c.
std::string DecodeSexprText(std::string_view raw);
// True when the text has no escape, so that it decodes to its own bytes.
inline bool IsPlainSexprText(std::string_view raw) {
    return raw.find('\\') == std::string_view::npos;
}

// A text written between quotes as KiCad writes it: ", \, LF and CR escaped, every other
// byte as it is.
std::string EncodeSexprText(std::string_view text);

// Names of symbols, decoded, looked up by their bytes.
using SexprNameSet = std::set<std::string, std::less<>>;

// The names of the power symbols of a `(lib_symbols …)` list: of its `(symbol "Name" …)`
// items those that hold a `(power …)` list.
SexprNameSet PowerSymbolNamesOf(std::string_view text, const SexprNode& libSymbols);

// The nodes of a parsed file, in blocks that never move: the items of each list side by
// side. Moving the tree keeps the nodes where they are.
class SexprTree {
  public:
    // Nodes side by side, in memory populated in one go (on huge pages when large).
    using Block = std::vector<SexprNode, PopulatedAllocator<SexprNode>>;

    SexprTree(std::vector<Block> blocks, const SexprNode& root)
        : blocks_(std::move(blocks)), root_(std::make_unique<SexprNode>(root)) {}
    const SexprNode& root() const { return *root_; }

  private:
    std::vector<Block> blocks_;
    std::unique_ptr<SexprNode> root_;
};

// How much of a file a parse takes apart. `Schematic` opens only the lists that the reader
// and the editor of schematics look into (the title, the library symbols' names and power
// flags, placed symbols' ids, positions, properties and instances, sheets, the KiCad 6
// instance list) and keeps every other list as a list without items, passing over its bytes
// (directly inside a placed symbol, such a list is not kept at all); a property's items end
// with its texts or its last `(id …)`, its lists after those (`(at …)`, `(effects …)`) passed
// over with it; and a placed symbol that the file's first `lib_symbols`, read before it,
// names a power symbol ends with its `(lib_id …)`, the rest passed over (no row is made of
// it). It accepts and refuses exactly the files that `Whole` does.
enum class SexprDetail { Whole, Schematic };

// Parses files one after another into memory it keeps from one file to the next (a
// hierarchy's files are of one kind, and a large one would otherwise be given fresh pages
// each time). A tree it returns lasts until its next parse.
class SexprParser {
  public:
    SexprParser();
    ~SexprParser();
    SexprParser(const SexprParser&) = delete;
    SexprParser& operator=(const SexprParser&) = delete;

    // As ParseSexpr; the root of the tree, or nullptr on a fault.
    const SexprNode* parse(std::string_view text, std::string& error, std::size_t& errorLine,
                           SexprDetail detail = SexprDetail::Whole);
    // The parsed nodes, taken away as a tree of their own.
    SexprTree take();

    // A parse in parts (on more than one thread, each with a parser of its own): a file cut
    // between items of its top list (CutSexprFile), each part parsed on its own, the parts
    // joined in order. A part's nodes stay in the parser that parsed it until that parser's
    // next startParts() or parse().
    struct Part {
        std::size_t from = 0;                    // 0, or where an item of the top list begins
        std::size_t until = 0;                   // where the next part begins, or the text's size
        std::vector<SexprNode> items;            // the top list's items in this part
        std::size_t stop = 0;                    // where the part's parse stopped at the top level
        std::size_t rootBegin = 0, rootEnd = 0;  // the top list's bytes (first, last part)
        bool closed = false;                     // the top list's ')' met
        bool ok = false;
        // The power symbols of the file's first lib_symbols, as found by the parse of an
        // earlier part (powerSymbols()), or nullptr; a part from 0 finds them itself.
        const SexprNameSet* power = nullptr;
    };
    // Makes this parser's memory ready for the parts of another file.
    void startParts();
    // A part of a schematic file's top list, parsed as a schematic parse would parse it
    // there; `part.ok` false when the bytes are not a whole list from there.
    void parsePart(std::string_view text, Part& part);
    // The power symbols of the first lib_symbols list of the text last parsed, when the
    // parse met it (a parse in parts: when its part from 0 held it), else nullptr. Valid
    // until this parser's next startParts() or parse().
    const SexprNameSet* powerSymbols() const;
    // The root of the file whose parts these are, its items in this parser's memory; nullptr
    // unless every part ended exactly where the next begins, and the last one ended the
    // file, so that the whole parse would have found the same: the caller parses it whole.
    const SexprNode* joinParts(std::string_view text, std::span<Part> parts);

    struct Work;  // the buffers a parse fills

  private:
    std::unique_ptr<Work> work_;
};

// Parses a whole file: one list, with nothing but blanks after it. On a fault, `error` says
// what and `errorLine` where (counted from 1), and nothing is returned.
std::optional<SexprTree> ParseSexpr(std::string_view text, std::string& error,
                                    std::size_t& errorLine,
                                    SexprDetail detail = SexprDetail::Whole);

// Where a parse in parts cuts a file: about every `partBytes`, and towards its end in smaller
// parts, just before an item of the top list that begins a line (KiCad writes each one on a
// line of its own, indented once). A guess that joinParts checks. One part when the file is
// smaller than one and a half parts, or no cut is found.
std::vector<SexprParser::Part> CutSexprFile(std::string_view text, std::size_t partBytes);

// True when the text starts as a .kicad_sch file does.
bool LooksLikeSexprSchematic(std::string_view firstBytes);

}  // namespace zelvane
