#include "SexprEditor.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "ByteSearch.h"
#include "IoError.h"
#include "SexprSymbols.h"
#include "SexprTree.h"

namespace zelvane {

namespace {

// Bytes of the old file replaced by new ones.
struct Splice {
    std::size_t at, size;
    std::string text;
};

// The layouts KiCad writes properties in, by file format version.
enum class Layout { K6, K7, K8, K10 };

Layout LayoutOf(std::string_view version) {
    if (version.size() != 8) return Layout::K10;
    if (version < "20220929") return Layout::K6;
    if (version < "20231120") return Layout::K7;
    if (version < "20250318") return Layout::K8;
    return Layout::K10;
}

std::string_view FieldText(const TKComponent& comp, const SymbolProperty& p,
                           const FieldNames& names, bool& has) {
    has = true;
    switch (p.column) {
        case PropertyColumn::Value:
            return comp.Value;
        case PropertyColumn::Footprint:
            return comp.Footpr;
        case PropertyColumn::Datasheet:
            return comp.UserField;
        case PropertyColumn::Named:
            if (std::optional<std::uint32_t> name = names.find(p.name))
                if (const RecordText* text = FindNamedField(comp, *name)) return *text;
            [[fallthrough]];
        case PropertyColumn::Reference:
            break;
    }
    has = false;
    return {};
}

class Editor {
  public:
    Editor(std::string_view in, const BlockLookup& blocks, const FieldNames& names,
           const std::string& fileName, const OldInstanceUses& oldInstances)
        : in_(in),
          blocks_(blocks),
          names_(names),
          fileName_(fileName),
          oldInstances_(oldInstances),
          found_(blocks.size(), false) {}

    SheetCopy run(const SexprNode& top);

  private:
    std::size_t findBlock(std::string_view uuid, std::uint32_t twin, std::size_t ordinal);
    void edit(const PlacedSymbol& symbol, const TKComponent& comp);
    void addProperty(const PlacedSymbol& symbol, const std::string& name, std::string_view text);
    std::string lineEnd() const;
    std::string indentOf(std::size_t at) const;
    void editOldInstances(const SexprNode& list);
    [[noreturn]] void refuseSharedEntry(const std::string& path, const char* name,
                                        const std::vector<const TKComponent*>& uses) const;
    void replaceText(const SexprNode& atom, std::string_view text);
    void finish();

    std::string_view in_;
    const BlockLookup& blocks_;
    const FieldNames& names_;
    const std::string& fileName_;
    const OldInstanceUses& oldInstances_;
    std::vector<bool> found_;
    std::map<std::string, std::size_t> byIdentity_;
    Layout layout_ = Layout::K10;
    std::vector<Splice> splices_;
    SheetCopy out_;
};

SheetCopy Editor::run(const SexprNode& top) {
    layout_ = LayoutOf(ListAtom(in_, top, "version"));
    const std::set<std::string, std::less<>> powerParts = PowerSymbolNames(in_, top);
    std::unordered_map<std::string, std::uint32_t> twins;
    std::size_t ordinal = 0;
    PlacedSymbol symbol;
    for (const SexprNode& item : top.items()) {
        if (item.head(in_) != "symbol" || !ReadPlacedSymbol(in_, item, powerParts, symbol))
            continue;
        const std::uint32_t twin = twins[symbol.uuid]++;
        const std::size_t at = findBlock(symbol.uuid, twin, ordinal++);
        if (at == blocks_.size()) {
            out_.unknownReferences.push_back(symbol.reference);
            continue;
        }
        found_[at] = true;
        const BlockEntry& entry = blocks_[at];
        if (entry.part != symbol.libId) {
            out_.unknownReferences.emplace_back(entry.reference);
            continue;
        }
        if (entry.modified) edit(symbol, *entry.modified);
    }
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        if (!found_[i] && blocks_[i].modified)
            out_.unknownReferences.emplace_back(blocks_[i].reference);
    if (const SexprNode* list = top.child(in_, "symbol_instances"); list && !oldInstances_.empty())
        editOldInstances(*list);
    finish();
    return std::move(out_);
}

std::size_t Editor::findBlock(std::string_view uuid, std::uint32_t twin, std::size_t ordinal) {
    if (ordinal < blocks_.size() && blocks_[ordinal].stamp == uuid && blocks_[ordinal].twin == twin)
        return ordinal;
    auto key = [](std::string_view s, std::uint32_t t) {
        return std::string(s) + '\0' + std::to_string(t);
    };
    if (byIdentity_.empty())
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            byIdentity_.emplace(key(blocks_[i].stamp, blocks_[i].twin), i);
    auto it = byIdentity_.find(key(uuid, twin));
    return it == byIdentity_.end() ? blocks_.size() : it->second;
}

// A value that reads as the record's text keeps its bytes, whatever escapes they use.
void Editor::edit(const PlacedSymbol& symbol, const TKComponent& comp) {
    // The row holds the text of the last property of each name (the reader lets a later
    // one overwrite an earlier one), so only that one takes the row's text: an earlier
    // property of the same name keeps its bytes.
    std::set<std::string> present;  // the names met, from the last property back
    bool fixed[5] = {};             // by PropertyColumn
    for (std::size_t i = symbol.properties.size(); i-- > 0;) {
        const SymbolProperty& p = symbol.properties[i];
        const bool named = p.column == PropertyColumn::Named;
        const bool later = named ? !present.insert(p.name).second
                                 : std::exchange(fixed[static_cast<int>(p.column)], true);
        bool has = false;
        const std::string_view text = FieldText(comp, p, names_, has);
        if (later || !has || DecodeSexprText(p.value->raw(in_)) == text) continue;
        replaceText(*p.value, text);
    }
    if (!fixed[static_cast<int>(PropertyColumn::Value)] && !comp.Value.empty())
        addProperty(symbol, "Value", comp.Value);
    if (!fixed[static_cast<int>(PropertyColumn::Footprint)] && !comp.Footpr.empty())
        addProperty(symbol, "Footprint", comp.Footpr);
    if (!fixed[static_cast<int>(PropertyColumn::Datasheet)] && !comp.UserField.empty())
        addProperty(symbol, "Datasheet", comp.UserField);
    for (const NamedField& f : comp.Named) {
        const std::string& name = names_.name(f.name);
        if (!f.text.empty() && !present.count(name)) addProperty(symbol, name, f.text);
    }
}

// KiCad 6 shows a use's value and footprint from the root's list where they are given, so
// an edit of them is written there too, for every listed use of the component. An empty
// entry leaves the symbol's own text to show, and stays empty.
void Editor::editOldInstances(const SexprNode& list) {
    for (const SexprNode& path : list.items()) {
        const SexprNode* pathText = path.argument();
        if (path.head(in_) != "path" || !pathText) continue;
        const std::string listed = DecodeSexprText(pathText->raw(in_));
        auto it = oldInstances_.find(listed);
        if (it == oldInstances_.end()) continue;
        const std::vector<const TKComponent*>& uses = it->second;
        for (const char* name : {"value", "footprint"}) {
            const SexprNode* entry = path.child(in_, name);
            const SexprNode* atom = entry ? entry->argument() : nullptr;
            if (!atom) continue;
            const std::string old = DecodeSexprText(atom->raw(in_));
            const auto textOf = [&](const TKComponent* c) {
                return name[0] == 'v' ? c->Value.view() : c->Footpr.view();
            };
            if (old.empty()) continue;  // each shows its own text
            const std::string_view text = textOf(uses.front());
            for (const TKComponent* c : uses)
                if (textOf(c) != text) refuseSharedEntry(listed, name, uses);
            if (old != text) replaceText(*atom, text);
        }
    }
}

void Editor::refuseSharedEntry(const std::string& path, const char* name,
                               const std::vector<const TKComponent*>& uses) const {
    std::string refs;
    for (const TKComponent* c : uses) refs += (refs.empty() ? "" : ", ") + c->Reference.str();
    throw IoError("Cannot save " + fileName_ + ": its symbol_instances give one " + name +
                  " to the symbols listed as " + path + " (" + refs + "), which would now differ");
}

// The bytes between an atom's quotes, or the whole atom when it has none.
void Editor::replaceText(const SexprNode& atom, std::string_view text) {
    if (atom.quoted)
        splices_.push_back({atom.begin + 1, atom.end - atom.begin - 2, EncodeSexprText(text)});
    else
        splices_.push_back(
            {atom.begin, atom.end - atom.begin, "\"" + EncodeSexprText(text) + "\""});
}

// The file's line end: that of its first line.
std::string Editor::lineEnd() const {
    const std::size_t lf = in_.find('\n');
    const std::size_t cr = in_.find('\r');
    if (cr != std::string_view::npos && (lf == std::string_view::npos || cr < lf))
        return cr + 1 == lf ? "\r\n" : "\r";
    return "\n";
}

// The blanks from the start of the line of `at` up to the first byte that is not one.
std::string Editor::indentOf(std::size_t at) const {
    std::size_t start = at;
    while (start > 0 && in_[start - 1] != '\n' && in_[start - 1] != '\r') --start;
    std::size_t end = start;
    while (end < at && (in_[end] == ' ' || in_[end] == '\t')) ++end;
    return std::string(in_.substr(start, end - start));
}

// After the symbol's last property, hidden, at the symbol's position, as KiCad writes it.
void Editor::addProperty(const PlacedSymbol& symbol, const std::string& name,
                         std::string_view text) {
    // After the last property; in a symbol without any, after its uuid or its lib_id.
    const SexprNode* anchor = symbol.properties.empty() ? nullptr : symbol.properties.back().list;
    if (!anchor) anchor = symbol.node->child(in_, "uuid");
    if (!anchor) anchor = symbol.node->child(in_, "lib_id");
    const SexprNode& last = *anchor;
    const std::string eol = lineEnd();
    // One level below the symbol's own line: two spaces up to KiCad 7, a tab from KiCad 8.
    const bool tabs = layout_ == Layout::K8 || layout_ == Layout::K10;
    const std::string ind = eol + indentOf(symbol.node->begin) + (tabs ? "\t" : "  ");
    // A coordinate as the symbol has it when it is a bare atom (KiCad writes numbers), else 0:
    // the bytes of a quoted one, written without its quotes, might not be an atom at all.
    const auto coordinate = [&](std::size_t i) {
        if (!symbol.at || symbol.at->items().size() <= i) return std::string("0");
        const SexprNode& n = symbol.at->items()[i];
        return n.list || n.quoted ? std::string("0") : std::string(n.raw(in_));
    };
    const std::string x = coordinate(1), y = coordinate(2);
    const std::string head =
        "(property \"" + EncodeSexprText(name) + "\" \"" + EncodeSexprText(text) + "\"";
    const std::string at = "(at " + x + " " + y + " 0)";
    std::string out;
    if (layout_ == Layout::K6 || layout_ == Layout::K7) {
        std::string id;
        if (layout_ == Layout::K6) {
            long highest = -1;
            for (const SymbolProperty& p : symbol.properties) {
                const std::string_view n = ListAtom(in_, *p.list, "id");
                if (!n.empty() && n.size() < 9 &&
                    n.find_first_not_of("0123456789") == std::string_view::npos)
                    highest = std::max(highest, std::stol(std::string(n)));
            }
            id = " (id " + std::to_string(highest + 1) + ")";
        }
        out = ind + head + id + " " + at + ind + "  (effects (font (size 1.27 1.27)) hide)" + ind +
              ")";
    } else {
        const std::string in1 = ind + "\t", in2 = in1 + "\t", in3 = in2 + "\t";
        out = ind + head + in1 + at;
        if (layout_ == Layout::K10)
            out += in1 + "(hide yes)" + in1 + "(show_name no)" + in1 + "(do_not_autoplace no)";
        out += in1 + "(effects" + in2 + "(font" + in3 + "(size 1.27 1.27)" + in2 + ")";
        if (layout_ == Layout::K8) out += in2 + "(hide yes)";
        out += in1 + ")" + ind + ")";
    }
    splices_.push_back({last.end, 0, std::move(out)});
}

// The new bytes, and the changed lines as the saver's diff takes them.
void Editor::finish() {
    std::stable_sort(splices_.begin(), splices_.end(),
                     [](const Splice& a, const Splice& b) { return a.at < b.at; });
    std::vector<std::size_t> newAt;  // where each splice's text lands
    FileText& bytes = out_.bytes;
    std::size_t grown = 0;
    for (const Splice& s : splices_) grown += s.text.size();
    bytes.reserve(in_.size() + grown);
    std::size_t copied = 0;
    for (const Splice& s : splices_) {
        bytes.append(in_.substr(copied, s.at - copied));
        newAt.push_back(bytes.size());
        bytes.append(s.text);
        copied = s.at + s.size;
    }
    bytes.append(in_.substr(copied));

    auto lineStart = [](std::string_view t, std::size_t at) {
        while (at > 0 && t[at - 1] != '\n' && t[at - 1] != '\r') --at;
        return at;
    };
    auto lineEndAfter = [](std::string_view t, std::size_t at) {  // past the line end
        while (at < t.size() && t[at] != '\n' && t[at] != '\r') ++at;
        if (at < t.size() && t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n') return at + 2;
        return at < t.size() ? at + 1 : at;
    };
    auto lines = [](std::string_view t, std::size_t from, std::size_t to) {
        std::vector<std::pair<std::size_t, std::size_t>> out;  // start, size
        for (std::size_t at = from; at < to;) {
            std::size_t end = at;
            while (end < to && t[end] != '\n' && t[end] != '\r') ++end;
            if (end < to) end += (t[end] == '\r' && end + 1 < to && t[end + 1] == '\n') ? 2 : 1;
            out.emplace_back(at, end - at);
            at = end;
        }
        return out;
    };
    std::size_t lineNo = 1, counted = 0;  // the line number of offset `counted`
    const std::string_view now(bytes);
    for (std::size_t i = 0; i < splices_.size();) {
        // Splices whose lines touch go together.
        const std::size_t from = lineStart(in_, splices_[i].at);
        std::size_t to = lineEndAfter(in_, splices_[i].at + splices_[i].size);
        std::size_t j = i + 1;
        while (j < splices_.size() && splices_[j].at < to) {
            to = std::max(to, lineEndAfter(in_, splices_[j].at + splices_[j].size));
            ++j;
        }
        if (counted < from) {
            lineNo += CountLineEnds(in_, counted, from);
            counted = from;
        }
        const std::size_t newFrom = newAt[i] - (splices_[i].at - from);
        const std::size_t last = j - 1;
        const std::size_t newTo = newAt[last] + splices_[last].text.size() +
                                  (to - splices_[last].at - splices_[last].size);
        const auto oldLines = lines(in_, from, to);
        const auto newLines = lines(now, newFrom, newTo);
        for (std::size_t k = 0; k < newLines.size(); ++k) {
            if (k < oldLines.size()) {
                if (in_.substr(oldLines[k].first, oldLines[k].second) ==
                    now.substr(newLines[k].first, newLines[k].second))
                    continue;
                out_.changes.push_back({lineNo + k, false, oldLines[k].first, oldLines[k].second,
                                        newLines[k].first, newLines[k].second});
            } else {
                out_.changes.push_back({lineNo + oldLines.size() - 1, true, to, 0,
                                        newLines[k].first, newLines[k].second});
            }
        }
        i = j;
    }
}

}  // namespace

SheetCopy EditSexprSheet(std::string_view input, const SexprNode* top, const BlockLookup& blocks,
                         const FieldNames& names, const std::string& fileName,
                         const std::string& parseError, std::size_t errorLine,
                         const OldInstanceUses& oldInstances) {
    if (!top)
        throw IoError("Cannot save " + fileName + ": line " + std::to_string(errorLine) + ": " +
                      parseError);
    return Editor(input, blocks, names, fileName, oldInstances).run(*top);
}

}  // namespace zelvane
