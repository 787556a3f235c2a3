#include "SexprTree.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "SexprScan.h"

namespace zelvane {

namespace {

bool IsBlank(char c) {
    constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                      (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((kBlanks >> u) & 1) != 0;
}

}  // namespace

// What a parse keeps from one file to the next.
struct SexprParser::Work {
    std::vector<SexprNode> pending;  // the items of the lists still open, innermost last
    // The tree: each closed list's items side by side in a block, which is filled up to the
    // room it was made with and never moved; the blocks are kept for the next file.
    std::vector<SexprTree::Block> blocks;
    std::size_t block = 0;  // the block being filled
    SexprNode root;
    SexprNameSet power;  // of the first lib_symbols list, once met
    bool powerFound = false;

    void clear() {
        pending.clear();
        power.clear();
        powerFound = false;
        for (SexprTree::Block& b : blocks) b.clear();
        block = 0;
    }
    // Room for `count` nodes side by side.
    SexprTree::Block& roomFor(std::size_t count) {
        if (block < blocks.size()) {
            SexprTree::Block& b = blocks[block];
            if (b.capacity() - b.size() >= count) return b;
        }
        return newRoomFor(count);
    }
    // The same, past the block being filled.
    SexprTree::Block& newRoomFor(std::size_t count) {
        // A huge page's worth.
        constexpr std::size_t kBlockNodes = kPerLargeBlock<SexprNode>;
        while (block < blocks.size()) {
            SexprTree::Block& b = blocks[block];
            if (b.capacity() - b.size() >= count) return b;
            if (b.empty()) {  // too small even empty: made larger
                b.reserve(count);
                return b;
            }
            ++block;
        }
        blocks.emplace_back().reserve(std::max(count, kBlockNodes));
        return blocks.back();
    }
};

namespace {

// What a list is to a schematic parse: which of its lists are opened, and as what.
enum class ListKind : std::uint8_t {
    Skipped,  // kept as its head alone
    Any,      // a whole parse: every list is opened
    File,
    TitleBlock,
    LibSymbols,
    Symbol,     // a placed symbol
    LibSymbol,  // a symbol of lib_symbols: only whether it is a power symbol is read
    Sheet,
    Property,
    Instances,
    Project,
    Path,
    SymbolInstances,
    Atoms,  // opened, its own lists skipped: (uuid …), (at …), (reference …)
};

struct OpenRule {
    std::string_view head;
    ListKind kind;
};

// The lists opened inside a list of each kind; every other one is passed over.
constexpr OpenRule kFileRules[] = {
    {"symbol", ListKind::Symbol},
    {"sheet", ListKind::Sheet},
    {"version", ListKind::Atoms},
    {"uuid", ListKind::Atoms},
    {"title_block", ListKind::TitleBlock},
    {"lib_symbols", ListKind::LibSymbols},
    {"symbol_instances", ListKind::SymbolInstances},
};
constexpr OpenRule kSymbolRules[] = {
    {"property", ListKind::Property}, {"lib_id", ListKind::Atoms},
    {"uuid", ListKind::Atoms},        {"unit", ListKind::Atoms},
    {"at", ListKind::Atoms},          {"instances", ListKind::Instances},
    {"lib_name", ListKind::Atoms},    {"power", ListKind::Atoms},
};
constexpr OpenRule kSheetRules[] = {
    {"property", ListKind::Property},
    {"uuid", ListKind::Atoms},
};
constexpr OpenRule kPathRules[] = {
    {"reference", ListKind::Atoms},
    {"unit", ListKind::Atoms},
    {"value", ListKind::Atoms},
    {"footprint", ListKind::Atoms},
};

template <std::size_t N>
ListKind FindRule(const OpenRule (&rules)[N], std::string_view head) {
    for (const OpenRule& rule : rules)
        if (rule.head == head) return rule.kind;
    return ListKind::Skipped;
}

// What a list with this head is inside a list of kind `parent`.
ListKind KindOf(ListKind parent, std::string_view head) {
    switch (parent) {
        case ListKind::Any:
            return ListKind::Any;
        case ListKind::File:
            return FindRule(kFileRules, head);
        case ListKind::Symbol:
            return FindRule(kSymbolRules, head);
        case ListKind::Sheet:
            return FindRule(kSheetRules, head);
        case ListKind::Path:
            return FindRule(kPathRules, head);
        case ListKind::TitleBlock:
            return head == "title" ? ListKind::Atoms : ListKind::Skipped;
        case ListKind::LibSymbols:
            return head == "symbol" ? ListKind::LibSymbol : ListKind::Skipped;
        case ListKind::LibSymbol:
            return head == "power" ? ListKind::Atoms : ListKind::Skipped;
        case ListKind::Property:
            return head == "id" ? ListKind::Atoms : ListKind::Skipped;
        case ListKind::Instances:
            return head == "project" ? ListKind::Project : ListKind::Skipped;
        case ListKind::Project:
        case ListKind::SymbolInstances:
            return head == "path" ? ListKind::Path : ListKind::Skipped;
        case ListKind::Skipped:
        case ListKind::Atoms:
            break;
    }
    return ListKind::Skipped;
}

class Parser {
  public:
    Parser(std::string_view text, SexprParser::Work& work, SexprDetail detail)
        : text_(text), work_(work), pending_(work.pending), detail_(detail) {}
    // A parse of a part after the first: the power symbols that the first part found, if
    // any; this parse does not look for them (the part's lib_symbols list may not be the
    // file's first).
    void usePowerSymbols(const SexprNameSet* power) {
        power_ = power;
        findPower_ = false;
    }

    bool run(std::string& error, std::size_t& errorLine);
    void runPart(SexprParser::Part& part);

  private:
    // A list being read: where it begins, where its items start among the pending ones, and
    // what it is.
    struct Open {
        std::size_t begin;
        std::size_t firstPending;
        ListKind kind;
        // Of a placed symbol: whether its first (lib_id …) has been read, and where its first
        // (lib_name …) is among the pending items (npos: none yet).
        bool libIdRead = false;
        std::size_t libName = std::string_view::npos;
    };

    // Opens a list, made in its place (the same reason as for nodes, see close()).
    static void Push(std::vector<Open>& open, std::size_t begin, std::size_t firstPending,
                     ListKind kind) {
        Open& list = open.emplace_back();
        list.begin = begin;
        list.firstPending = firstPending;
        list.kind = kind;
    }
    bool lists();
    bool items(std::vector<Open>& open, std::size_t until);
    bool atom(SexprNode& out);
    bool child(std::vector<Open>& open);
    bool close(std::vector<Open>& open, std::size_t end);
    bool passPowerSymbol(std::vector<Open>& open);
    void skipBlanks() {
        std::size_t p = pos_;
        while (p < text_.size() && IsBlank(text_[p])) ++p;
        pos_ = p;
    }
    bool fail(std::size_t at, std::string what) {
        if (error_.empty()) {
            error_ = std::move(what);
            errorAt_ = at;
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    SexprParser::Work& work_;
    std::vector<SexprNode>& pending_;
    SexprDetail detail_;
    std::string error_;
    std::size_t errorAt_ = 0;
    // Where a property's (id …) begins that follows lists it holds (EndOfListAround), else 0.
    std::size_t laterId_ = 0;
    // The power symbols of the file's first lib_symbols list, once read, and whether this
    // parse takes them from that list.
    const SexprNameSet* power_ = nullptr;
    bool findPower_ = true;
    bool inPart_ = false;     // parsing a part: the top list is not closed here
    bool topClosed_ = false;  // the top list's ')' met in the part
};

bool Parser::run(std::string& error, std::size_t& errorLine) {
    work_.clear();
    if (text_.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "the file is 4 GiB or larger";
        errorLine = 1;
        return false;
    }
    skipBlanks();
    bool ok = pos_ < text_.size() && text_[pos_] == '(' ? lists()
                                                        : fail(pos_, "the file is not one list");
    if (ok) {
        skipBlanks();
        if (pos_ < text_.size()) ok = fail(pos_, "bytes after the end of the list");
    }
    if (ok) {
        work_.root = pending_.back();
        return true;
    }
    // A passed-over list only knows that it is not whole: a whole parse finds where.
    // (Into this parse's own memory, so that should it find the bytes whole after all, its
    // tree is the one returned rather than what this parse left.)
    if (detail_ != SexprDetail::Whole)
        return Parser(text_, work_, SexprDetail::Whole).run(error, errorLine);
    error = error_;
    errorLine = 1;
    for (std::size_t i = 0; i < errorAt_ && i < text_.size(); ++i) {
        if (text_[i] == '\n' ||
            (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
            ++errorLine;
    }
    return false;
}

// A part of a schematic's top list: from the file's start (its top list opened here) or
// from an item of the top list, up to the first item at or after `part.until`, or to the
// top list's end. The part's items are moved out of the pending ones.
void Parser::runPart(SexprParser::Part& part) {
    part.ok = false;
    part.closed = false;
    part.items.clear();
    pos_ = part.from;
    const std::size_t base = pending_.size();
    std::vector<Open> open;
    if (part.from == 0) {
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != '(') return;
        part.rootBegin = pos_;
        Push(open, pos_++, base, ListKind::File);
    } else {
        Push(open, part.from, base, ListKind::File);
    }
    // The top list's ')' ends the part rather than closing the list over this part's items.
    inPart_ = true;
    topClosed_ = false;
    const bool whole = items(open, part.until);
    inPart_ = false;
    if (!whole) {
        pending_.resize(base);
        return;
    }
    part.closed = topClosed_;
    if (topClosed_) part.rootEnd = pos_;
    part.stop = pos_;
    part.items.assign(pending_.begin() + static_cast<std::ptrdiff_t>(base), pending_.end());
    pending_.resize(base);
    part.ok = true;
}

// A list that begins at `pos_` inside the innermost open one, in a schematic parse: its head
// (its first item when that is an atom) tells whether it is opened, the head its first
// pending item, or passed over up to its end and kept as a list without items.
bool Parser::child(std::vector<Open>& open) {
    const std::size_t begin = pos_++;
    skipBlanks();
    if (pos_ >= text_.size()) return fail(begin, "a list is not closed");
    // The head in its place as the list's first pending item, taken back if the list is
    // passed over.
    const std::size_t firstPending = pending_.size();
    SexprNode& head = pending_.emplace_back();
    const char c = text_[pos_];
    const bool atomHead = c != '(' && c != ')';
    if (atomHead && !atom(head)) return false;
    const ListKind kind = KindOf(open.back().kind, atomHead ? head.raw(text_) : std::string_view{});
    if (kind != ListKind::Skipped) {
        Push(open, begin, firstPending, kind);
        return true;
    }
    pending_.pop_back();
    if (open.back().kind == ListKind::Property && pos_ > laterId_) {
        // A property's lists after its texts and its (id …) (which KiCad writes first) are its
        // position and its look: passed over with the rest of it, which is closed without
        // them, unless an (id …) comes after all; then the lists before that one are passed
        // over one by one, without looking for another (id …) again before it.
        const std::size_t end = EndOfListAround(text_, pos_, laterId_);
        if (laterId_ == std::string_view::npos) {
            laterId_ = 0;
            if (end == std::string_view::npos) return fail(pos_, "a list is not closed");
            pos_ = end;
            return close(open, end);
        }
    }
    const std::size_t end = EndOfSkippedList(text_, pos_);
    if (end == std::string_view::npos) return fail(pos_, "a list is not closed");
    pos_ = end;
    // A placed symbol keeps only the lists that its readers look for (a load touches less
    // memory: its flags and pins are nodes nobody reads).
    if (open.back().kind == ListKind::Symbol) return true;
    SexprNode& node = pending_.emplace_back();
    node.list = true;
    node.begin = static_cast<std::uint32_t>(begin);
    node.end = static_cast<std::uint32_t>(end);
    return true;
}

// The innermost open list ends at `end`: its items go to the tree side by side, and the list
// becomes the last pending item of its parent.
bool Parser::close(std::vector<Open>& open, std::size_t end) {
    const Open list = open.back();
    open.pop_back();
    const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(list.firstPending);
    const SexprNode* items = nullptr;
    std::uint32_t count = 0;
    if (first != pending_.end()) {
        SexprTree::Block& block = work_.roomFor(static_cast<std::size_t>(pending_.end() - first));
        const std::size_t at = block.size();
        block.insert(block.end(), first, pending_.end());
        items = block.data() + at;
        count = static_cast<std::uint32_t>(block.size() - at);
        pending_.erase(first, pending_.end());
    }
    // Made in its place (a copy of a node just written field by field would wait for those
    // writes).
    SexprNode& node = pending_.emplace_back();
    node.first = items;
    node.count = count;
    node.begin = static_cast<std::uint32_t>(list.begin);
    node.end = static_cast<std::uint32_t>(end);
    node.list = true;
    if (list.kind == ListKind::Symbol) node.opened = SexprOpened::Symbol;
    if (list.kind == ListKind::Sheet) node.opened = SexprOpened::Sheet;
    if (list.kind == ListKind::LibSymbols && findPower_ && !work_.powerFound) {
        work_.power = PowerSymbolNamesOf(text_, node);
        work_.powerFound = true;
        power_ = &work_.power;
    }
    if (list.kind == ListKind::Atoms && power_ && !power_->empty() && !open.empty() &&
        open.back().kind == ListKind::Symbol)
        return passPowerSymbol(open);
    return true;
}

// The list just closed is directly inside a placed symbol. When it is the symbol's first
// (lib_id …) and the symbol's library copy (named by its first (lib_name …), else by that
// lib_id) is a power symbol, the rest of the symbol is passed over and the symbol closed: a
// reader that finds it power reads nothing more of it. Where a (lib_name …) may come later,
// which would name the copy, the symbol is read on.
bool Parser::passPowerSymbol(std::vector<Open>& open) {
    Open& symbol = open.back();
    const std::string_view head = pending_.back().head(text_);
    if (head == "lib_name" && symbol.libName == std::string_view::npos)
        symbol.libName = pending_.size() - 1;
    if (head != "lib_id" || symbol.libIdRead) return true;
    symbol.libIdRead = true;
    const bool named = symbol.libName != std::string_view::npos;
    const SexprNode* name = (named ? pending_[symbol.libName] : pending_.back()).argument();
    const std::string_view raw = name ? name->raw(text_) : std::string_view{};
    if (IsPlainSexprText(raw) ? !power_->contains(raw) : !power_->contains(DecodeSexprText(raw)))
        return true;
    std::size_t laterName = 0;
    const std::size_t end = named ? EndOfSkippedList(text_, pos_)
                                  : EndOfListWatching(text_, pos_, 1, "lib_name", laterName);
    if (end == std::string_view::npos) {
        if (!named && laterName != std::string_view::npos) return true;
        return fail(pos_, "a list is not closed");
    }
    pos_ = end;
    return close(open, end);
}

// The whole file's lists, with a stack of open ones instead of recursion, so that no file
// can exhaust the stack.
bool Parser::lists() {
    std::vector<Open> open;
    const ListKind rootKind = detail_ == SexprDetail::Whole ? ListKind::Any : ListKind::File;
    Push(open, pos_++, 0, rootKind);
    return items(open, std::string_view::npos);
}

// The items of the open lists up to the end of the outermost, or up to the first item of
// the outermost that begins at or after `until`.
bool Parser::items(std::vector<Open>& open, std::size_t until) {
    while (!open.empty()) {
        skipBlanks();
        if (open.size() == 1 && pos_ >= until) return true;
        if (pos_ >= text_.size()) return fail(open.back().begin, "a list is not closed");
        const char c = text_[pos_];
        if (c == ')') {
            if (open.size() == 1 && inPart_) {  // the top list ends in this part
                topClosed_ = true;
                ++pos_;
                return true;
            }
            if (!close(open, ++pos_)) return false;
            continue;
        }
        if (c == '(') {
            if (detail_ == SexprDetail::Whole)
                Push(open, pos_++, pending_.size(), ListKind::Any);
            else if (!child(open))
                return false;
            continue;
        }
        // Read into its place: a node written field by field and then copied would wait
        // for those writes.
        if (!atom(pending_.emplace_back())) return false;
    }
    return true;
}

// What each byte is outside quotes: a byte of an atom, a byte that ends one (a blank, a
// parenthesis, a quote), or a byte that no schematic holds (a control byte).
enum class ByteClass : std::uint8_t { Atom, Stop, Stray };

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> out{};
    for (int c = 0; c < 0x20; ++c) out[static_cast<std::size_t>(c)] = ByteClass::Stray;
    out[0x7F] = ByteClass::Stray;
    for (char c : {' ', '\t', '\n', '\r', '(', ')', '"'})
        out[static_cast<unsigned char>(c)] = ByteClass::Stop;
    return out;
}();

bool Parser::atom(SexprNode& out) {
    out.begin = static_cast<std::uint32_t>(pos_);
    if (text_[pos_] == '"') {
        out.quoted = true;
        pos_ = EndOfQuotedText(text_, pos_);
        if (pos_ == std::string_view::npos)
            return fail(out.begin, "a quoted text is not closed on its line");
        out.end = static_cast<std::uint32_t>(pos_);
        return true;
    }
    const std::size_t size = text_.size();
    std::size_t p = pos_;
    while (p < size && kByteClass[static_cast<unsigned char>(text_[p])] == ByteClass::Atom) ++p;
    pos_ = p;
    if (p < size && kByteClass[static_cast<unsigned char>(text_[p])] == ByteClass::Stray)
        return fail(p, "a byte that no schematic holds");
    out.end = static_cast<std::uint32_t>(pos_);
    if (out.end == out.begin) return fail(pos_, "a byte that no schematic holds");
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const SexprNode* SexprNode::child(std::string_view text, std::string_view name) const {
    for (const SexprNode& item : items())
        if (item.list && item.head(text) == name) return &item;
    return nullptr;
}

SexprNameSet PowerSymbolNamesOf(std::string_view text, const SexprNode& libSymbols) {
    SexprNameSet out;
    for (const SexprNode& s : libSymbols.items()) {
        const SexprNode* name = s.argument();
        if (s.head(text) != "symbol" || !name) continue;
        if (s.child(text, "power")) out.insert(DecodeSexprText(name->raw(text)));
    }
    return out;
}

std::string DecodeSexprText(std::string_view raw) {
    if (IsPlainSexprText(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            out.push_back(c);
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'x': {
                int value = 0, digits = 0;
                while (digits < 2 && i + 1 < raw.size() && HexValue(raw[i + 1]) >= 0) {
                    value = value * 16 + HexValue(raw[++i]);
                    ++digits;
                }
                out.push_back(digits == 0 ? 'x' : static_cast<char>(value));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' &&
                           raw[i + 1] <= '7') {
                        value = value * 8 + (raw[++i] - '0');
                        ++digits;
                    }
                    out.push_back(static_cast<char>(value));
                } else {
                    out.push_back('\\');
                    out.push_back(e);
                }
        }
    }
    return out;
}

std::string EncodeSexprText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

SexprParser::SexprParser() : work_(std::make_unique<Work>()) {}
SexprParser::~SexprParser() = default;

const SexprNode* SexprParser::parse(std::string_view text, std::string& error,
                                    std::size_t& errorLine, SexprDetail detail) {
    if (!Parser(text, *work_, detail).run(error, errorLine)) return nullptr;
    return &work_->root;
}

void SexprParser::startParts() {
    work_->clear();
}

void SexprParser::parsePart(std::string_view text, Part& part) {
    Parser parser(text, *work_, SexprDetail::Schematic);
    if (part.from != 0) parser.usePowerSymbols(part.power);
    parser.runPart(part);
}

const SexprNameSet* SexprParser::powerSymbols() const {
    return work_->powerFound ? &work_->power : nullptr;
}

const SexprNode* SexprParser::joinParts(std::string_view text, std::span<Part> parts) {
    if (parts.empty() || parts.front().from != 0) return nullptr;
    std::size_t count = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        const bool last = i + 1 == parts.size();
        if (!part.ok || part.closed != last) return nullptr;
        if (!last && part.stop != parts[i + 1].from) return nullptr;
        count += part.items.size();
    }
    const Part& last = parts.back();
    for (std::size_t i = last.rootEnd; i < text.size(); ++i)
        if (!IsBlank(text[i])) return nullptr;
    SexprNode root;
    root.list = true;
    root.begin = static_cast<std::uint32_t>(parts.front().rootBegin);
    root.end = static_cast<std::uint32_t>(last.rootEnd);
    if (count != 0) {
        SexprTree::Block& block = work_->roomFor(count);
        const std::size_t at = block.size();
        for (const Part& part : parts)
            block.insert(block.end(), part.items.begin(), part.items.end());
        root.first = block.data() + at;
        root.count = static_cast<std::uint32_t>(count);
    }
    work_->root = root;
    return &work_->root;
}

std::vector<SexprParser::Part> CutSexprFile(std::string_view text, std::size_t partBytes) {
    std::vector<SexprParser::Part> parts(1);
    if (text.size() > std::numeric_limits<std::uint32_t>::max() || partBytes == 0) {
        parts.back().until = text.size();
        return parts;
    }
    // The indent of the top list's items: that of the first line after the first that is not
    // blank.
    std::size_t item = text.find('\n');
    while (item < text.size() && IsBlank(text[item])) ++item;
    const std::size_t lineEnd = item < text.size() ? text.rfind('\n', item) : item;
    if (item >= text.size() || text[item] != '(' || lineEnd + 1 == item) {
        parts.back().until = text.size();
        return parts;
    }
    // "\n", the indent and "(".
    const std::string_view mark = text.substr(lineEnd, item + 1 - lineEnd);
    // Parts of `partBytes` while a third of what is left is more, then smaller ones (down to
    // a quarter of it), so that two threads that take them in turn end at about one time.
    std::size_t from = 0;
    std::size_t step = partBytes;
    while (text.size() - from > step + step / 2) {
        const std::size_t at = text.find(mark, from + step);
        if (at == std::string_view::npos) break;
        const std::size_t cut = at + mark.size() - 1;  // the '('
        parts.back().until = cut;
        parts.emplace_back().from = cut;
        from = cut;
        step = std::max<std::size_t>(
            {1, partBytes / 4, std::min(partBytes, (text.size() - from) / 3)});
    }
    parts.back().until = text.size();
    return parts;
}

SexprTree SexprParser::take() {
    SexprTree tree(std::move(work_->blocks), work_->root);
    work_->blocks.clear();
    work_->block = 0;
    return tree;
}

std::optional<SexprTree> ParseSexpr(std::string_view text, std::string& error,
                                    std::size_t& errorLine, SexprDetail detail) {
    SexprParser parser;
    if (!parser.parse(text, error, errorLine, detail)) return std::nullopt;
    return parser.take();
}

bool LooksLikeSexprSchematic(std::string_view firstBytes) {
    return firstBytes.starts_with("(kicad_sch");
}

}  // namespace zelvane
