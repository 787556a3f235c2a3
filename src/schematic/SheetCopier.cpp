#include "SheetCopier.h"

#include "FieldLineEdit.h"
#include "FieldText.h"

namespace zelvane {

namespace {

const std::string& FieldOf(const TKComponent& comp, int kind) {
    return kind == 1 ? comp.Value : kind == 2 ? comp.Footpr : comp.UserField;
}

// The next space-separated word of `s` from `pos` on; moves `pos` behind it.
std::string_view NextWord(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] != ' ') ++pos;
    return s.substr(start, pos - start);
}

// True when `text` written between quotes reads back as itself.
bool FitsBetweenQuotes(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos &&
           ClosingQuote(std::string(text) + '"') == text.size();
}

}  // namespace

void SheetCopier::run() {
    while (!in_.atEnd()) {
        std::string_view line = in_.readLine();
        out_.line(line);
        if (line == kCompStart)
            copyBlock();
        else if (line == kSheetStart)
            copyThrough(kSheetEnd);
    }
}

// Copies lines unchanged up to and including the line `end`. The loader reads no component
// inside a sheet block or in the rest of a passed-over block, so none is counted there.
void SheetCopier::copyThrough(std::string_view end) {
    while (!in_.atEnd()) {
        std::string_view line = in_.readLine();
        out_.line(line);
        if (line == end) return;
    }
}

// After a component start line. Leaving the block early returns to run(), which copies
// the rest of the block unchanged.
void SheetCopier::copyBlock() {
    const TKComponent* comp = nullptr;
    while (!in_.atEnd()) {
        std::string_view line = in_.readLine();
        if (line == kCompEnd) {
            if (comp) {
                addMissingFields(*comp);
                writeHeld();
            }
            out_.line(line);
            return;
        }
        if (line.starts_with(kPartPrefix)) {
            // A further part line in one block starts another component for the loader
            // too: the lines after it are that component's.
            if (comp) addMissingFields(*comp);
            writeHeld();
            out_.line(line);
            // Power symbols and flags: the loader passes the rest of the block over,
            // whatever it holds, and so does the copy.
            if (line.find('#') != std::string_view::npos) {
                copyThrough(kCompEnd);
                return;
            }
            comp = componentOf(line);
        } else if (!comp) {
            out_.line(line);  // also field lines before the part line
        } else if (int kind = FieldLineKind(line)) {
            held_.push_back(rebuild(line, kind, *comp));
        } else {
            held_.emplace_back(line);
        }
    }
    // The file ended inside the block: its edits are still stored.
    if (comp) addMissingFields(*comp);
    writeHeld();
}

// The record whose texts the block of `partLine` takes, or nullptr to leave the block.
const TKComponent* SheetCopier::componentOf(std::string_view partLine) {
    std::string_view ref = PartLineReference(partLine);
    const std::size_t block = nextBlock_++;
    if (block >= blocks_.size() || blocks_[block].reference != ref) {
        port_.message(kComponentNotFound + std::string(ref), kSaverTitle, kFlagsOk);
        return nullptr;
    }
    return blocks_[block].modified;
}

std::string SheetCopier::rebuild(std::string_view line, int kind, const TKComponent& comp) {
    const std::string& text = FieldOf(comp, kind);
    // The line keeps its text when the record's is the same (a rebuild of a line without
    // closing quote would repeat the old text behind the new quote) or cannot be written
    // (a text read from such a line may end in a lone backslash).
    const std::string_view old = FieldText(line.substr(kValuePrefix.size()));
    const bool keep = old == text || !FitsBetweenQuotes(text);
    std::string out = keep ? std::string(line) : RebuildFieldLine(line, text);
    if (kind == 2 && !text.empty() && (FieldLineTextEmpty(line) || port_.footprintsInvisible()))
        HideField(out, kFootprintPrefix.size() + (keep ? old.size() : text.size()) + 1);
    return out;
}

// Older files may lack the lines of fields 1 to 3. A field with a text to store gets a
// hidden line right after the field line of the highest lower number (after the position
// line, or the part line, when there is none), placed at the component's position.
void SheetCopier::addMissingFields(const TKComponent& comp) {
    std::string_view x = "0", y = "0";
    std::size_t positionLine = std::string::npos;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].starts_with("P ")) {
            std::size_t pos = 1;
            x = NextWord(held_[i], pos);
            y = NextWord(held_[i], pos);
            positionLine = i;
            break;
        }
    }
    std::string px(x), py(y);  // held_ changes below

    for (int kind = 1; kind <= 3; ++kind) {
        const std::string& text = FieldOf(comp, kind);
        if (text.empty() || !FitsBetweenQuotes(text)) continue;
        int below = -1;
        std::size_t after = positionLine;
        bool present = false;
        for (std::size_t i = 0; i < held_.size(); ++i) {
            int n = FieldLineNumber(held_[i]);
            if (n == kind) present = true;
            if (n >= 0 && n < kind && n >= below) {
                below = n;
                after = i;
            }
        }
        if (present) continue;
        std::size_t at = after == std::string::npos ? 0 : after + 1;
        held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(at),
                     NewFieldLine(kind, text, px, py));
        if (positionLine != std::string::npos && at <= positionLine) ++positionLine;
    }
}

void SheetCopier::writeHeld() {
    for (const std::string& line : held_) out_.line(line);
    held_.clear();
}

}  // namespace zelvane
