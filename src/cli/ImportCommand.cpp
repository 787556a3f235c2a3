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

#include "BulkEdit.h"
#include "Commands.h"
#include "DelimitedText.h"
#include "Filter.h"
#include "InstanceRows.h"
#include "IoError.h"
#include "TableEncoding.h"

namespace zelvane::cli {

namespace {

// A column of the table file: one of the key columns or a column of the component table.
struct FileColumn {
    // Ref is a Table column too, with column set to kRefColumn. For the other kinds the column
    // number has no meaning.
    enum Kind { File, Unit, Id, Table } kind = Table;
    ColumnId column = 0;
};

// A pending edit, kept until the whole file has been checked. There is one per edit group and
// column; record is the member whose row first changed the text, and apply() spreads the text to
// the rest of the group. The view in file needs rows_ to stay as it is until logPlan() has run.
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
    // Copies, not views: the warning is printed after apply() has overwritten the schematic's
    // text.
    std::string before, after;
};

// The texts that the rows of one component give one column: the first, whether any row
// changes it, and the first row that gives another text.
struct GivenText {
    // The first row is noted even when it changes nothing, so that a later row can be compared
    // with it.
    std::size_t line = 0;
    std::string text;
    bool changed = false;
    std::size_t otherLine = 0;  // 0: every row gave `text`
    std::string otherText, otherWhere;
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

// Meant for messages: quotes inside the text are not escaped.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Stands in an index in place of a row number. It is the largest std::size_t, which no index into
// rows_ reaches.
constexpr std::size_t kAmbiguous = static_cast<std::size_t>(-1);

// Imports one table in two phases. indexRows(), header(), row() and disagreements() only collect:
// edits in changes_, complaints in problems_. If problems_ is still empty after that, apply()
// writes the edits into the components and saves. Collecting first lets the user see the problems
// of many rows at once and keeps a bad table from being applied in part.
class Importer {
  public:
    explicit Importer(Session& s) : s_(s) {}
    int run();

  private:
    std::string readFile() const;
    void indexRows();
    void header(const std::vector<std::string>& names);
    void row(const std::vector<std::string>& cells, std::size_t line);
    std::optional<std::size_t> findById(const std::vector<std::string>& cells, std::size_t line);
    std::optional<std::size_t> findByFile(const std::vector<std::string>& cells, std::size_t line);
    void cell(const InstanceRow& instance, std::string_view label, ColumnId column,
              const std::string& bytes, std::size_t line);
    void disagreements();
    // Records the complaint and returns, so the caller must itself leave the row or cell alone.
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
    std::optional<std::size_t> fileAt_, refAt_, unitAt_, idAt_;
    std::vector<InstanceRow> rows_;
    std::unordered_map<std::string, std::size_t> byId_;   // Id -> index in rows_
    std::unordered_map<std::string, std::size_t> byKey_;  // file, ref, unit -> index
    // Runs parallel to rows_: the same index means the same component.
    std::vector<std::size_t> givenOn_;                    // per row: line, or 0
    // Per edit group (its first Serial) and column.
    std::map<std::pair<std::uint32_t, ColumnId>, GivenText> given_;
    std::vector<Change> changes_;
    std::vector<Trimmed> trimmed_;
    std::vector<std::string> problems_;
    bool notUtf8_ = false;  // a problem was a cell that is not valid UTF-8
};

// The zero bytes keep the parts apart. Without them, reference R1 with unit 2 and reference R with
// unit 12 would both end in "R12".
std::string Key(std::string_view file, std::string_view ref, std::uint32_t unit) {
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
    // Opening a directory for reading succeeds, so it is recognised here and reported as EISDIR.
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    char buf[65536];
    while (err == 0) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal may interrupt the read before any byte arrives; that is no failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The error was put aside in err because close() may change errno. Throwing after the close
    // keeps the descriptor from leaking.
    if (err != 0) throw IoError::fromErrno("Cannot read", name, err);
    return bytes;
}

// A key that two components share finds neither.
void Importer::indexRows() {
    // Both indexes are filled whatever columns the table has, since the header has not been looked
    // at yet.
    rows_ = InstanceRows(s_.doc, s_.args.root);
    givenOn_.assign(rows_.size(), 0);
    auto add = [](std::unordered_map<std::string, std::size_t>& index, std::string key,
                  std::size_t i) {
        auto [it, added] = index.emplace(std::move(key), i);
        // The mark stays for a third component with the same key, because emplace finds the entry
        // and it is marked again.
        if (!added) it->second = kAmbiguous;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TKComponent& c = *rows_[i].record;
        add(byId_, rows_[i].id, i);
        add(byKey_, Key(rows_[i].file, c.Reference, c.Unit), i);
    }
}

// Sets up columns_ so that its index is the cell's index in a row. A name that cannot be used is
// skipped, which would shift the later ones, but run() reads no rows once the header has a
// problem.
void Importer::header(const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        FileColumn fc;
        // The key names are tried first, so a named field called File must be written "Field:File"
        // to be taken as a field.
        if (SameName(name, kFileKey)) {
            fc.kind = FileColumn::File;
            fileAt_ = i;
        } else if (SameName(name, kUnitKey)) {
            fc.kind = FileColumn::Unit;
            unitAt_ = i;
        } else if (SameName(name, kIdKey)) {
            fc.kind = FileColumn::Id;
            idAt_ = i;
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
    // With an Id the row names its component; the file is only there to be read.
    if (!fileAt_ && !idAt_) problem(1, "no column \"File\" (nor \"Id\")");
    // Needed with an Id as well, since findById() compares it with the schematic. Unit may be
    // missing.
    if (!refAt_) problem(1, "no column \"Ref\"");
}

// Six digits at most keep std::stoi within int. "12" gives 12 and "007" gives 7, while "0", "-1",
// "1.0" and "1234567" give nothing.
std::optional<int> Importer::unitOf(const std::string& text) const {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int unit = std::stoi(text);
    if (unit < 1) return std::nullopt;
    return unit;
}

// The component of a row with an Id, which its Ref must still name.
std::optional<std::size_t> Importer::findById(const std::vector<std::string>& cells,
                                              std::size_t line) {
    // The dereferences here rely on header() having found both columns and on row() having checked
    // the number of cells. File and Unit cells are not looked at on this path.
    const std::string& id = cells[*idAt_];
    const std::string& ref = cells[*refAt_];
    auto it = byId_.find(id);
    if (it == byId_.end()) {
        problem(line, "no component with Id " + Quoted(id) + " (" + ref + ")");
        return std::nullopt;
    }
    if (it->second == kAmbiguous) {
        problem(line, "Id " + Quoted(id) + " names more than one component");
        return std::nullopt;
    }
    // An Id alone would still match after a new annotation, and the row's texts would then go to a
    // part with another reference.
    const std::string_view now = rows_[it->second].record->Reference;
    if (now != ref) {
        problem(line, "Id " + Quoted(id) + " is " + std::string(now) + " in the schematic, not " +
                          ref + " (annotated again since the export?)");
        return std::nullopt;
    }
    return it->second;
}

// The component of a row without Id: its file, reference and unit, where they name one.
std::optional<std::size_t> Importer::findByFile(const std::vector<std::string>& cells,
                                                std::size_t line) {
    // File is sure to be there: header() demands it when there is no Id, and this path is taken
    // only then.
    const std::string& file = cells[*fileAt_];
    const std::string& ref = cells[*refAt_];
    // Without a Unit column each row means unit 1, so U1 finds its first unit.
    int unit = 1;
    if (unitAt_) {
        std::optional<int> u = unitOf(cells[*unitAt_]);
        if (!u) {
            problem(line, "Unit " + Quoted(cells[*unitAt_]) + " is not a number from 1 on");
            return std::nullopt;
        }
        unit = *u;
    }
    std::string label = ref + " in " + file;
    if (unit > 1) label += " (unit " + std::to_string(unit) + ")";
    auto it = byKey_.find(Key(file, ref, static_cast<std::uint32_t>(unit)));
    if (it == byKey_.end()) {
        problem(line, "no component " + label);
        return std::nullopt;
    }
    if (it->second == kAmbiguous) {
        problem(line, label + " names more than one component: give the column \"Id\"");
        return std::nullopt;
    }
    return it->second;
}

void Importer::row(const std::vector<std::string>& cells, std::size_t line) {
    bool blank = true;
    // Tested before the number of cells, because an empty row may have fewer cells than the
    // header.
    for (const std::string& c : cells) blank = blank && c.empty();
    if (blank) return;  // spreadsheets leave empty rows behind
    if (cells.size() != columns_.size()) {
        problem(line, "the row has " + std::to_string(cells.size()) + " cells, the header " +
                          std::to_string(columns_.size()));
        return;
    }
    // Id wins when the table has both Id and File.
    const std::optional<std::size_t> at = idAt_ ? findById(cells, line) : findByFile(cells, line);
    if (!at) return;
    const InstanceRow& instance = rows_[*at];
    const TKComponent& c = *instance.record;
    std::string label = std::string(c.Reference) + " in " + instance.file;
    if (c.Unit > 1) label += " (unit " + std::to_string(c.Unit) + ")";
    if (std::size_t& given = givenOn_[*at]; given != 0) {
        problem(line, label + " was given before, on line " + std::to_string(given));
        return;
    } else {
        given = line;
    }
    // The key columns and Ref only served to find the component, so a table cannot change them.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (columns_[i].kind == FileColumn::Table && columns_[i].column != kRefColumn)
            cell(instance, label, columns_[i].column, cells[i], line);
}

void Importer::cell(const InstanceRow& instance, std::string_view label, ColumnId column,
                    const std::string& bytes, std::size_t line) {
    TKComponent& record = *instance.record;
    const std::string_view now = CellText(record, column);
    // The schematic's own bytes come back unchanged whatever the table file's encoding.
    const std::string text = bytes == now ? std::string(now) : decoded(bytes);
    const std::string where = std::string(label) + ", " + ColumnName(s_.doc, column) + ": ";
    // A schematic text that is itself not valid UTF-8 gives no ground to complain about the
    // table's encoding, so such a cell goes on to the later checks.
    if (s_.args.encoding == TableEncoding::Utf8 && !IsValidUtf8(text) && IsValidUtf8(now)) {
        problem(line,
                where + "the cell is not valid UTF-8, the schematic's text " + Quoted(now) + " is");
        notUtf8_ = true;
        return;
    }
    // An export contains these columns too, so an unchanged text passes and a different one is a
    // problem.
    if (!IsEditableColumn(column)) {
        if (text != now)
            problem(line, where + "the column is read-only (the schematic has " + Quoted(now) +
                              ", the row " + Quoted(text) + ")");
        return;
    }
    // Only a text that differs is checked, so one the schematic already holds can always come
    // back.
    if (text != now && !IsStorableFieldText(s_.doc, text)) {
        problem(line, where + Quoted(text) + ": " + kUnsafeText);
        return;
    }
    // The rows of one edit group (every use and unit of one component) are one component:
    // a column that any of them changes must be given one text by all of them.
    std::uint32_t group = record.Serial;
    s_.doc.forEachInGroup(record, [&](const TKComponent& m) { group = std::min(group, m.Serial); });
    auto [it, first] = given_.try_emplace({group, column});
    GivenText& g = it->second;
    if (first) {
        g.line = line;
        g.text = text;
    } else if (text != g.text && g.otherLine == 0) {
        g.otherLine = line;
        g.otherText = text;
        g.otherWhere = where;
    }
    if (text == now) return;
    // Later rows of the group that give the same text add no second edit, as the first one reaches
    // all members.
    if (!g.changed) {
        // The texts differ, so equal trimmed forms mean that only blanks changed, as from "10k "
        // to "10k".
        if (TrimBlanks(text) == TrimBlanks(now))
            trimmed_.push_back({line, where, std::string(now), text});
        changes_.push_back({&record, column, text, line, instance.file, group});
    }
    g.changed = true;
}

// Rows of one component that give a changed column different texts.
void Importer::disagreements() {
    for (const auto& [key, g] : given_)
        if (g.changed && g.otherLine != 0)
            problem(g.otherLine, g.otherWhere + Quoted(g.otherText) + " differs from " +
                                     Quoted(g.text) + " on line " + std::to_string(g.line) +
                                     " for the same component");
}

// One line per sheet file, in the order the rows name them; with -v one line per cell.
void Importer::logPlan() const {
    if (s_.args.verbose) {
        for (const Change& c : changes_)
            s_.port.log(s_.args.file + ":" + std::to_string(c.line) + ": wrote " + Quoted(c.text) +
                        " in " + ColumnName(s_.doc, c.column) + " of " + c.record->Reference);
        return;
    }
    // Keeps the order of first appearance, which the map, sorted by name, would lose.
    std::vector<std::string_view> files;
    // Per file: the number of edits and the distinct groups they belong to. Part and Value of R1
    // plus Value of R2 read "wrote 3 cells of 2 components". An edit counts under the file of the
    // row that first brought it, even if its group reaches into other files.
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
    // Goes straight to the error stream, because the port's log drops its lines when quiet.
    s_.err << "Warning: " << trimmed_.size()
           << (trimmed_.size() == 1 ? " cell differs" : " cells differ")
           << " from the schematic only in blanks at the start or end (a spreadsheet may "
              "have trimmed them); imported as given:\n";
    for (const Trimmed& t : trimmed_)
        s_.err << s_.args.file << ":" << t.line << ": " << t.where << Quoted(t.before) << " -> "
               << Quoted(t.after) << '\n';
}

// Called only when no problem was found. The log and the warning come before the save, so they
// describe changes made in memory and appear even if the save then fails.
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
    // The name's ending decides the delimiter; the content is not examined for it.
    const DelimitedFormat format = TableFileFormat(s_.args.file, Command::Import);
    if (!s_.loadedClean()) {
        s_.err << kNothingWrittenAfterLoad << '\n';
        return kExitFailed;
    }
    DelimitedTable table;
    std::string error;
    // Malformed text comes back as false with a message, while a file that cannot be read throws
    // IoError, which Main reports.
    if (!ReadDelimited(readFile(), format.delimiter, table, error)) {
        s_.err << s_.args.file << ": " << error << "\nNothing was saved.\n";
        return kExitFailed;
    }
    if (table.rows.empty()) {
        s_.err << s_.args.file << ": the file is empty\nNothing was saved.\n";
        return kExitFailed;
    }

    indexRows();
    header(table.rows[0]);
    // Rows are read only under a faultless header, since they index their cells through refAt_,
    // fileAt_ and columns_.
    if (problems_.empty()) {
        // Row 0 is the header. The line number comes from table.lines, not from r, as a quoted
        // cell may span several lines.
        for (std::size_t r = 1; r < table.rows.size(); ++r) row(table.rows[r], table.lines[r]);
        disagreements();
    }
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

// The Importer is used for one run: its lists are filled and not cleared.
int RunImport(Session& s) {
    return Importer(s).run();
}

}  // namespace zelvane::cli
