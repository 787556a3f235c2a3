// import: the cells of an exported table that differ from the schematic are written back,
// or, when any row is wrong, nothing at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "BlockRows.h"
#include "BulkEdit.h"
#include "Commands.h"
#include "DelimitedText.h"
#include "Filter.h"
#include "IoError.h"
#include "TableEncoding.h"

namespace zelvane::cli {

namespace {

// A column of the table file: one of the key columns or a column of the component table.
struct FileColumn {
    enum Kind { File, Unit, Table } kind = Table;
    ColumnId column = 0;
};

struct Change {
    TKComponent* record;
    ColumnId column;
    std::string text;
    std::size_t line;
    std::string_view file;  // the row's sheet file
    std::uint32_t group;    // its edit group (the smallest Serial of the group)
};

// A cell that differs from the schematic's text in blanks at its start or end only.
struct Trimmed {
    std::size_t line;
    std::string where;
    std::string before, after;
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

class Importer {
  public:
    explicit Importer(Session& s) : s_(s) {}
    int run();

  private:
    std::string readFile() const;
    void header(const std::vector<std::string>& names);
    void row(const std::vector<std::string>& cells, std::size_t line);
    void cell(const BlockRow& block, std::string_view label, ColumnId column,
              const std::string& bytes, std::size_t line);
    void problem(std::size_t line, const std::string& what) {
        problems_.push_back(s_.args.file + ":" + std::to_string(line) + ": " + what);
    }
    std::optional<int> unitOf(const std::string& text) const;
    std::string decoded(const std::string& bytes) const {
        return s_.args.encoding == TableEncoding::Latin1 ? Latin1ToUtf8(bytes) : bytes;
    }
    void logPlan() const;
    void warnTrimmed() const;
    int apply();

    Session& s_;
    std::vector<FileColumn> columns_;
    std::optional<std::size_t> fileAt_, refAt_, unitAt_;
    std::vector<BlockRow> blocks_;
    std::unordered_map<std::string, std::size_t> blockIndex_;  // key -> index in blocks_
    std::vector<std::size_t> givenOn_;                         // per block: line, or 0
    // Per edit group and column: the line of the first change and its text.
    std::map<std::pair<std::uint32_t, ColumnId>, std::pair<std::size_t, std::string>> groupText_;
    std::vector<Change> changes_;
    std::vector<Trimmed> trimmed_;
    std::vector<std::string> problems_;
    bool notUtf8_ = false;  // a problem was a cell that is not valid UTF-8
};

std::string Key(std::string_view file, std::string_view ref, int unit) {
    std::string key(file);
    key += '\0';
    key += ref;
    key += '\0';
    key += std::to_string(unit);
    return key;
}

std::string Importer::readFile() const {
    const std::string& name = s_.args.file;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IoError::fromErrno("Cannot open", name, errno);
    std::string bytes;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    char buf[65536];
    while (err == 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (err != 0) throw IoError::fromErrno("Cannot read", name, err);
    return bytes;
}

void Importer::header(const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        FileColumn fc;
        if (SameName(name, "File")) {
            fc.kind = FileColumn::File;
            fileAt_ = i;
        } else if (SameName(name, "Unit")) {
            fc.kind = FileColumn::Unit;
            unitAt_ = i;
        } else if (std::optional<ColumnId> c = s_.columnToWrite(decoded(name))) {
            fc.column = *c;
            if (*c == kRefColumn) refAt_ = i;
        } else {
            problem(1, "column " + Quoted(name) + ": a field line cannot hold this name");
            continue;
        }
        std::string upper = name;
        for (char& ch : upper) ch = UpperAscii(ch);
        if (!seen.emplace(upper, i).second) problem(1, "column " + Quoted(name) + " given twice");
        columns_.push_back(fc);
    }
    if (!fileAt_) problem(1, "no column \"File\"");
    if (!refAt_) problem(1, "no column \"Ref\"");
}

std::optional<int> Importer::unitOf(const std::string& text) const {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int unit = std::stoi(text);
    if (unit < 1) return std::nullopt;
    return unit;
}

void Importer::row(const std::vector<std::string>& cells, std::size_t line) {
    bool blank = true;
    for (const std::string& c : cells) blank = blank && c.empty();
    if (blank) return;  // spreadsheets leave empty rows behind
    if (cells.size() != columns_.size()) {
        problem(line, "the row has " + std::to_string(cells.size()) + " cells, the header " +
                          std::to_string(columns_.size()));
        return;
    }
    const std::string& file = cells[*fileAt_];
    const std::string& ref = cells[*refAt_];
    int unit = 1;
    if (unitAt_) {
        std::optional<int> u = unitOf(cells[*unitAt_]);
        if (!u) {
            problem(line, "Unit " + Quoted(cells[*unitAt_]) + " is not a number from 1 on");
            return;
        }
        unit = *u;
    }
    std::string label = ref + " in " + file;
    if (unit > 1) label += " (unit " + std::to_string(unit) + ")";
    auto it = blockIndex_.find(Key(file, ref, unit));
    if (it == blockIndex_.end()) {
        problem(line, "no component " + label);
        return;
    }
    if (std::size_t& given = givenOn_[it->second]; given != 0) {
        problem(line, label + " was given before, on line " + std::to_string(given));
        return;
    } else {
        given = line;
    }
    const BlockRow& block = blocks_[it->second];
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (columns_[i].kind == FileColumn::Table && columns_[i].column != kRefColumn)
            cell(block, label, columns_[i].column, cells[i], line);
}

void Importer::cell(const BlockRow& block, std::string_view label, ColumnId column,
                    const std::string& bytes, std::size_t line) {
    const std::string_view now = CellText(*block.record, column);
    // The schematic's own bytes come back unchanged whatever the table file's encoding.
    if (bytes == now) return;
    const std::string text = decoded(bytes);
    if (text == now) return;
    const std::string where = std::string(label) + ", " + ColumnName(s_.doc, column) + ": ";
    if (s_.args.encoding == TableEncoding::Utf8 && !IsValidUtf8(text) && IsValidUtf8(now)) {
        problem(line,
                where + "the cell is not valid UTF-8, the schematic's text " + Quoted(now) + " is");
        notUtf8_ = true;
        return;
    }
    if (!IsEditableColumn(column)) {
        problem(line, where + "the column is read-only (the schematic has " + Quoted(now) +
                          ", the row " + Quoted(text) + ")");
        return;
    }
    if (!IsStorableFieldText(text)) {
        problem(line, where + Quoted(text) + ": " + kUnsafeText);
        return;
    }
    // The blocks of one edit group (units of one part) are one component: rows that change
    // the same column of it must agree.
    std::uint32_t group = block.record->Serial;
    s_.doc.forEachInGroup(*block.record,
                          [&](const TKComponent& m) { group = std::min(group, m.Serial); });
    auto [it, added] = groupText_.try_emplace({group, column}, line, text);
    if (!added) {
        if (it->second.second != text)
            problem(line, where + Quoted(text) + " differs from " + Quoted(it->second.second) +
                              " on line " + std::to_string(it->second.first) +
                              " for the same component");
        return;
    }
    if (TrimBlanks(text) == TrimBlanks(now))
        trimmed_.push_back({line, where, std::string(now), text});
    changes_.push_back({block.record, column, text, line, block.file, group});
}

// One line per sheet file, in the order the rows name them; with -v one line per cell.
void Importer::logPlan() const {
    if (s_.args.verbose) {
        for (const Change& c : changes_)
            s_.port.log(s_.args.file + ":" + std::to_string(c.line) + ": wrote " + Quoted(c.text) +
                        " in " + ColumnName(s_.doc, c.column) + " of " + c.record->Reference);
        return;
    }
    std::vector<std::string_view> files;
    std::map<std::string_view, std::pair<std::size_t, std::set<std::uint32_t>>> counts;
    for (const Change& c : changes_) {
        auto [it, added] = counts.try_emplace(c.file);
        if (added) files.push_back(c.file);
        ++it->second.first;
        it->second.second.insert(c.group);
    }
    for (std::string_view file : files) {
        const auto& [cells, groups] = counts[file];
        s_.port.log("wrote " + std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " of " +
                    std::to_string(groups.size()) +
                    (groups.size() == 1 ? " component" : " components") + " in " +
                    std::string(file));
    }
}

// Shown also with -q: the user may not have meant these changes.
void Importer::warnTrimmed() const {
    if (trimmed_.empty()) return;
    s_.err << "Warning: " << trimmed_.size()
           << (trimmed_.size() == 1 ? " cell differs" : " cells differ")
           << " from the schematic only in blanks at the start or end (a spreadsheet may "
              "have trimmed them); imported as given:\n";
    for (const Trimmed& t : trimmed_)
        s_.err << s_.args.file << ":" << t.line << ": " << t.where << Quoted(t.before) << " -> "
               << Quoted(t.after) << '\n';
}

int Importer::apply() {
    for (const Change& c : changes_) {
        s_.doc.forEachInGroup(*c.record, [&](TKComponent& member) {
            SetCellText(member, c.column, c.text);
            member.Modified = true;
        });
    }
    logPlan();
    warnTrimmed();
    if (changes_.empty()) {
        s_.port.log("Nothing was saved: every cell holds the text of the schematic.");
        return kExitOk;
    }
    return s_.save();
}

int Importer::run() {
    const DelimitedFormat format = TableFileFormat(s_.args.file, Command::Import);
    if (!s_.loadedClean()) {
        s_.err << kNothingWrittenAfterLoad << '\n';
        return kExitFailed;
    }
    DelimitedTable table;
    std::string error;
    if (!ReadDelimited(readFile(), format.delimiter, table, error)) {
        s_.err << s_.args.file << ": " << error << "\nNothing was saved.\n";
        return kExitFailed;
    }
    if (table.rows.empty()) {
        s_.err << s_.args.file << ": the file is empty\nNothing was saved.\n";
        return kExitFailed;
    }

    blocks_ = BlockRows(s_.doc, s_.args.root);
    givenOn_.assign(blocks_.size(), 0);
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        blockIndex_.emplace(Key(blocks_[i].file, blocks_[i].ref, blocks_[i].unit), i);

    header(table.rows[0]);
    if (problems_.empty())
        for (std::size_t r = 1; r < table.rows.size(); ++r) row(table.rows[r], table.lines[r]);
    if (!problems_.empty()) {
        for (const std::string& p : problems_) s_.err << p << '\n';
        if (notUtf8_)
            s_.err << s_.args.file
                   << " is not UTF-8: save it as UTF-8 (\"CSV UTF-8\"), or give --encoding latin1 "
                      "to read it as Latin-1.\n";
        s_.err << "Nothing was saved: " << problems_.size()
               << (problems_.size() == 1 ? " problem" : " problems") << " in " << s_.args.file
               << ".\n";
        return kExitFailed;
    }
    return apply();
}

}  // namespace

int RunImport(Session& s) {
    return Importer(s).run();
}

}  // namespace zelvane::cli
