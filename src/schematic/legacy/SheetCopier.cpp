#include "SheetCopier.h"

#include <algorithm>
#include <optional>

#include "ByteSearch.h"
#include "FieldLineEdit.h"
#include "FieldText.h"
#include "InstanceLines.h"
#include "NamedFieldLines.h"

namespace zelvane {

namespace {

constexpr std::size_t kPrefixSize = kValuePrefix.size();  // `F n "`, the same for 1 to 3
constexpr int kFirstNamedField = 4;
constexpr std::string_view kShownFlags = " 0000 C CNN";

std::string_view FieldOf(const TKComponent& comp, int kind) {
    return kind == 1 ? comp.Value : kind == 2 ? comp.Footpr : comp.UserField;
}

// The next space-separated word of `s` from `pos` on; moves `pos` behind it.
std::string_view NextWord(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    return s.substr(start, pos - start);
}

}  // namespace

SheetCopier::SheetCopier(std::string_view input, const BlockLookup& blocks, const FieldNames& names,
                         bool footprintsInvisible)
    : in_(input),
      blocks_(blocks),
      names_(names),
      footprintsInvisible_(footprintsInvisible),
      // A time stamp per block the load found, as a rule: the tables need not grow.
      stamps_(blocks.size()),
      found_(blocks.size(), false) {
    stampTexts_.reserve(blocks.size());
    twinCounts_.reserve(blocks.size());
}

SheetCopy CopySheet(std::string_view input, const BlockLookup& blocks, const FieldNames& names,
                    bool footprintsInvisible) {
    return SheetCopier(input, blocks, names, footprintsInvisible).run();
}

// A line ends at LF, CR LF or a lone CR, looked for together, so that each byte is looked
// at once however short the lines are.
bool SheetCopier::nextLine(Line& line) {
    if (pos_ >= in_.size()) return false;
    const char* const bytes = in_.data();
    const auto stop = static_cast<std::size_t>(
        FindEitherByte(bytes + pos_, bytes + in_.size(), '\n', '\r') - bytes);
    std::size_t endSize = 0;
    if (stop < in_.size())
        endSize = in_[stop] == '\r' && stop + 1 < in_.size() && in_[stop + 1] == '\n' ? 2 : 1;
    line.at = pos_;
    line.text = in_.substr(pos_, stop - pos_);
    line.end = in_.substr(stop, endSize);
    line.number = ++lineNo_;
    if (firstEnd_.empty()) firstEnd_ = line.end;
    pos_ = stop + endSize;
    return true;
}

SheetCopy SheetCopier::run() {
    out_.bytes.reserve(in_.size() + in_.size() / 16);
    Line line;
    while (nextLine(line)) {
        if (line.text == kCompStart)
            copyBlock();
        else if (line.text == kSheetStart)
            skipThrough(kSheetEnd);
        skipToDollarLine();
    }
    out_.bytes.append(in_.substr(copied_));
    reportGoneBlocks();
    return std::move(out_);
}

// Between blocks only lines that begin with '$' matter (as to the loader): the lines up to
// the next of them, or to the end, are passed over in one search, their line ends counted
// so that the lines after them keep their numbers. The first line has been read, so the
// file's first line end is known.
void SheetCopier::skipToDollarLine() {
    if (pos_ >= in_.size() || in_[pos_] == '$') return;
    const char* const bytes = in_.data();
    const auto at = static_cast<std::size_t>(
        FindAtLineStart(bytes + pos_ + 1, bytes + in_.size(), '$') - bytes);
    lineNo_ += CountLineEnds(in_, pos_, at);
    pos_ = at;
}

// Passes lines over up to and including the line `end`. The loader reads no component
// inside a sheet block or in the rest of a passed-over block, so none is counted there.
void SheetCopier::skipThrough(std::string_view end) {
    Line line;
    while (nextLine(line))
        if (line.text == end) return;
}

// After a component start line.
void SheetCopier::copyBlock() {
    const TKComponent* comp = nullptr;
    Line line;
    while (nextLine(line)) {
        if (line.text == kCompEnd) break;
        if (line.text.starts_with(kPartPrefix)) {
            // A further part line in one block starts another component for the loader
            // too: the lines after it are that component's.
            if (comp) addMissingFields(*comp);
            // Power symbols and flags: the loader passes the rest of the block over,
            // whatever it holds, and so does the copy.
            if (line.text.find('#') != std::string_view::npos) {
                skipThrough(kCompEnd);
                return;
            }
            comp = componentOf(line.text);
            part_ = {line, -1};
            havePosition_ = false;
            x_ = y_ = "0";
            fields_.clear();
            fieldNames_.clear();
            continue;
        }
        if (!comp) continue;  // also field lines before the part line
        if (int kind = FieldLineKind(line.text)) {
            rebuild(line, kind, *comp);
            fields_.push_back({line, kind});
        } else if (int number = FieldLineNumber(line.text); number >= 0) {
            rebuildNamed(line, *comp);
            fields_.push_back({line, number});
        } else if (!havePosition_ && line.text.starts_with("P ")) {
            havePosition_ = true;
            position_ = {line, -1};
            std::size_t pos = 1;
            x_ = NextWord(line.text, pos);
            y_ = NextWord(line.text, pos);
        }
    }
    // Also when the file ended inside the block: its edits are still stored.
    if (comp) addMissingFields(*comp);
}

// How many blocks before this one had the time stamp `stamp`, counting this one.
std::uint32_t SheetCopier::nextTwin(std::string_view stamp) {
    const auto next = static_cast<std::uint32_t>(stampTexts_.size());
    // Room for one more first, so that nothing throws between the table and the lists.
    if (stampTexts_.size() == stampTexts_.capacity()) {
        const std::size_t room = std::max<std::size_t>(64, 2 * stampTexts_.size());
        stampTexts_.reserve(room);
        twinCounts_.reserve(room);
    }
    const std::uint32_t at =
        stamps_.findOrAdd(stamp, next, [this](std::uint32_t i) { return stampTexts_[i]; });
    if (at == next) {
        stampTexts_.push_back(stamp);
        twinCounts_.push_back(0);
    }
    return twinCounts_[at]++;
}

// The record whose texts the block of `partLine` takes, or nullptr to leave the block as
// it is. The only place that finds a block's record.
const TKComponent* SheetCopier::componentOf(std::string_view partLine) {
    const std::string_view stamp = stampAhead();
    const std::uint32_t twin = nextTwin(stamp);
    const std::size_t at = findBlock(stamp, twin, nextBlock_++);
    if (at == blocks_.size()) {
        out_.unknownReferences.emplace_back(PartLineReference(partLine));
        return nullptr;
    }
    found_[at] = true;
    const BlockEntry& entry = blocks_[at];
    if (entry.part != PartLineName(partLine)) {
        // The time stamp now belongs to another part: nothing of the old one is written.
        out_.unknownReferences.emplace_back(entry.reference);
        return nullptr;
    }
    return entry.modified;
}

// The time stamp of the unit line that follows the part line just read, within its
// component (before the block's end or a further part line); empty when there is none.
std::string_view SheetCopier::stampAhead() const {
    for (std::size_t at = pos_; at < in_.size();) {
        std::size_t stop = at;
        while (stop < in_.size() && in_[stop] != '\n' && in_[stop] != '\r') ++stop;
        const std::string_view text = in_.substr(at, stop - at);
        if (text == kCompEnd || text.starts_with(kPartPrefix)) break;
        if (text.starts_with(kUnitLinePrefix)) return ParseUnitLine(text).stamp;
        at = stop + 1;
        if (stop + 1 < in_.size() && in_[stop] == '\r' && in_[stop + 1] == '\n') ++at;
    }
    return {};
}

// The entry of the block with this identity, or blocks_.size(). Most blocks are where the
// load found them; the others are looked up by identity.
std::size_t SheetCopier::findBlock(std::string_view stamp, std::uint32_t twin,
                                   std::size_t ordinal) {
    if (ordinal < blocks_.size() && blocks_[ordinal].stamp == stamp &&
        blocks_[ordinal].twin == twin)
        return ordinal;
    auto key = [](std::string_view s, std::uint32_t t) {
        std::string k(s);
        k += '\0';
        k += std::to_string(t);
        return k;
    };
    if (byIdentity_.empty())
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            byIdentity_.emplace(key(blocks_[i].stamp, blocks_[i].twin), i);
    auto it = byIdentity_.find(key(stamp, twin));
    return it == byIdentity_.end() ? blocks_.size() : it->second;
}

// A modified block that the file no longer holds: its edits are written nowhere else.
void SheetCopier::reportGoneBlocks() {
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        if (!found_[i] && blocks_[i].modified)
            out_.unknownReferences.emplace_back(blocks_[i].reference);
}

// The one place where a field line of a modified component is rebuilt. The line keeps
// its text when the record's is the same or cannot be written (a text read from a line
// without closing quote may end in a lone backslash). A line without closing quote that
// takes a new text is written whole, at the component's position.
void SheetCopier::rebuild(const Line& line, int kind, const TKComponent& comp) {
    const std::string_view text = FieldOf(comp, kind);
    const std::string_view rest = line.text.substr(kPrefixSize);
    const std::size_t quote = ClosingQuote(rest);
    const std::string_view old = quote == std::string_view::npos ? rest : rest.substr(0, quote);
    const bool keep = old == text || !FitsBetweenQuotes(text);
    const bool hide = kind == 2 && !text.empty() && (quote == 0 || footprintsInvisible_);
    if (keep && !hide) return;

    const std::size_t from = scratch_.size();
    if (keep) {
        scratch_.append(line.text);
    } else {
        scratch_.append(line.text.substr(0, kPrefixSize));
        scratch_.append(text);
        scratch_.push_back('"');
        if (quote != std::string_view::npos) {
            scratch_.append(rest.substr(quote + 1));
        } else {
            scratch_.append(" H ");
            scratch_.append(x_);
            scratch_.push_back(' ');
            scratch_.append(y_);
            scratch_.append(kind == 1 ? " 50  0000 C CNN" : " 50  0001 C CNN");  // value shown
        }
    }
    if (hide) {
        const std::size_t start = from + kPrefixSize + (keep ? old.size() : text.size()) + 1;
        const std::size_t at = std::string_view(scratch_).find(kShownFlags, start);
        if (at != std::string::npos) scratch_[at + 4] = '1';
    }
    scratch_.append(line.end);
    const std::size_t size = scratch_.size() - from;
    if (std::string_view(scratch_).substr(from) == in_.substr(line.at, size)) {
        scratch_.resize(from);
        return;
    }
    edits_.push_back({line.at, line.text.size() + line.end.size(), line.number, false, from, size});
}

// A named field line takes the component's text for its name; see RebuildNamedFieldLine.
void SheetCopier::rebuildNamed(const Line& line, const TKComponent& comp) {
    std::optional<NamedFieldLine> field = ParseNamedFieldLine(line.text);
    if (!field) return;
    fieldNames_.push_back(field->name);
    const std::string rebuilt = RebuildNamedFieldLine(line.text, comp, names_);
    if (rebuilt != line.text) replaceLine(line, rebuilt);
}

void SheetCopier::replaceLine(const Line& line, std::string_view text) {
    const std::size_t from = scratch_.size();
    scratch_.append(text);
    scratch_.append(line.end);
    edits_.push_back({line.at, line.text.size() + line.end.size(), line.number, false, from,
                      scratch_.size() - from});
}

// Older files may lack the lines of fields 1 to 3. A field with a text to store gets a
// hidden line right after the field line of the highest lower number (after the position
// line, or the part line, when there is none), placed at the component's position.
void SheetCopier::addMissingFields(const TKComponent& comp) {
    Anchor* anchorOf[4] = {};  // the line each added field line follows
    const std::size_t existing = fields_.size();
    for (int kind = 1; kind <= 3; ++kind) {
        const std::string_view text = FieldOf(comp, kind);
        if (text.empty() || !FitsBetweenQuotes(text)) continue;
        bool present = false;
        int below = -1;
        Anchor* after = havePosition_ ? &position_ : &part_;
        for (std::size_t i = 0; i < existing; ++i) {
            const int n = fields_[i].field;
            if (n == kind) present = true;
            if (n >= 0 && n < kind && n >= below) {
                below = n;
                after = &fields_[i];
            }
        }
        if (present) continue;
        // An added line of a higher lower number: the new one follows it.
        for (int j = kind - 1; j > below; --j) {
            if (anchorOf[j]) {
                after = anchorOf[j];
                break;
            }
        }
        insertAfter(*after, NewFieldLine(kind, text, x_, y_));
        anchorOf[kind] = after;
    }
    addMissingNamedFields(comp);
    applyEdits();
}

// Every named field of the component with a text to store that no line of the block names
// gets a hidden line right after the block's last field line, numbered one above the
// highest field number of the block (4 at least, so that it reads back as a named field).
void SheetCopier::addMissingNamedFields(const TKComponent& comp) {
    int highest = 0;
    for (const Anchor& f : fields_) highest = std::max(highest, f.field);
    Anchor* after = !fields_.empty() ? &fields_.back() : havePosition_ ? &position_ : &part_;
    for (const NamedField& f : comp.Named) {
        if (f.text.empty() || !FitsBetweenQuotes(f.text)) continue;
        const std::string& name = names_.name(f.name);
        if (std::find(fieldNames_.begin(), fieldNames_.end(), name) != fieldNames_.end()) continue;
        highest = std::max(highest + 1, kFirstNamedField);
        std::string line = NewFieldLine(highest, f.text, x_, y_);
        line.append(" \"").append(name).push_back('"');
        insertAfter(*after, line);
    }
}

// A line added after the last line of a file that has no line end gives that line the
// file's first line end (LF when there is none), so the two stay apart.
void SheetCopier::insertAfter(Anchor& anchor, std::string_view newLine) {
    const Line& a = anchor.line;
    std::string_view end = a.end;
    if (end.empty()) {
        end = firstEnd_.empty() ? std::string_view("\n") : firstEnd_;
        if (!anchor.endAdded) {
            anchor.endAdded = true;
            auto same = std::find_if(edits_.begin(), edits_.end(),
                                     [&](const Edit& e) { return e.at == a.at && !e.inserted; });
            const std::string line = same == edits_.end() ? std::string(a.text)
                                                          : scratch_.substr(same->from, same->size);
            const std::size_t from = scratch_.size();
            scratch_.append(line);
            scratch_.append(end);
            if (same == edits_.end())
                edits_.push_back(
                    {a.at, a.text.size(), a.number, false, from, line.size() + end.size()});
            else
                *same = {a.at, same->oldSize, a.number, false, from, line.size() + end.size()};
        }
    }
    const std::size_t from = scratch_.size();
    scratch_.append(newLine);
    scratch_.append(end);
    edits_.push_back(
        {a.at + a.text.size() + a.end.size(), 0, a.number, true, from, scratch_.size() - from});
}

// Writes the input up to each waiting change, then the change, in file order. An added
// line comes before the replacement of the line that follows its place.
void SheetCopier::applyEdits() {
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : a.inserted && !b.inserted;
    });
    FileText& out = out_.bytes;
    for (const Edit& e : edits_) {
        out.append(in_.substr(copied_, e.at - copied_));
        out_.changes.push_back({e.line, e.inserted, e.at, e.oldSize, out.size(), e.size});
        out.append(scratch_, e.from, e.size);
        copied_ = e.at + e.oldSize;
    }
    edits_.clear();
    scratch_.clear();
}

}  // namespace zelvane
