/*
 * Takes one command line from parsing to exit status. Main parses the arguments, answers a help
 * request at once, and otherwise builds the session, loads the document and lets Dispatch call the
 * command's function. Those functions share the Session: its arguments, its document, its port and
 * its output streams. Listing and exporting read the document, while setting changes components in
 * memory and then hands over to the session's save. A wrong command line reaches Main as
 * UsageError and gives kExitUsage; other standard exceptions raised while loading or running give
 * kExitFailed.
 */
#include "Commands.h"

#include <cerrno>
#include <fstream>
#include <set>

#include "BulkEdit.h"
#include "DelimitedText.h"
#include "Filter.h"
#include "InstanceRows.h"
#include "IoError.h"
#include "RefreshGrid.h"
#include "RowOutput.h"
#include "RowSelection.h"

namespace zelvane::cli {

namespace {

std::vector<ColumnFilter> Filters(const Session& s) {
    std::vector<ColumnFilter> filters;
    for (const ColumnText& f : s.args.filters) filters.push_back({s.column(f.column), f.text});
    return filters;
}

// Keeps the order given on the command line, and a column named twice appears twice. A missing
// list means all columns, which is not the same as an empty list.
std::vector<ColumnId> ChosenColumns(const Session& s) {
    if (!s.args.columns) return AllColumns(s.doc);
    std::vector<ColumnId> columns;
    for (const std::string& name : *s.args.columns) columns.push_back(s.column(name));
    return columns;
}

int Dispatch(Session& s) {
    switch (s.args.command) {
        case Command::List:
            return RunList(s);
        case Command::Set:
            return RunSet(s);
        case Command::Export:
            return RunExport(s);
        case Command::Import:
            return RunImport(s);
        case Command::None:
            break;
    }
    return kExitUsage;
}

}  // namespace

DelimitedFormat TableFileFormat(const std::string& name, Command command) {
    // A name shorter than four characters gets an empty ending, because size() - 4 would wrap
    // around and substr would throw. "parts.Csv" gives ".Csv", upper-cased to ".CSV" below.
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    for (char& c : ending) c = UpperAscii(c);
    if (ending == ".CSV") return kCsvFormat;
    if (ending == ".TSV") return kTsvFormat;
    throw UsageError("the table file must end in .csv or .tsv: '" + name + "'", command);
}

int RunList(Session& s) {
    const std::vector<ColumnId> columns = ChosenColumns(s);
    SortOrder sort;
    if (s.args.sortColumn) sort = {s.column(*s.args.sortColumn), s.args.sortDescending};
    const std::vector<ColumnFilter> filters = Filters(s);
    const std::vector<const TKComponent*> rows = SelectRows(s.doc, filters, sort);

    const RowOutput output(s.doc, columns);
    if (s.args.format == OutputFormat::Json)
        output.writeJson(s.out, rows);
    else
        output.writeDelimited(s.out, rows,
                              s.args.format == OutputFormat::Csv ? kCsvFormat : kTsvFormat);
    s.out.flush();
    // The table is printed even after a load with problems; the exit status then tells a script
    // so.
    return s.loadedClean() ? kExitOk : kExitFailed;
}

// Names and texts are all checked before the first cell is written, so a refusal leaves the
// components' texts as they were loaded.
int RunSet(Session& s) {
    const std::vector<ColumnFilter> filters = Filters(s);
    std::vector<std::pair<ColumnId, std::string>> sets;
    std::set<ColumnId> seen;
    for (const ColumnText& a : s.args.sets) {
        const std::optional<ColumnId> c = s.columnToWrite(a.column);
        if (!c) throw UsageError("'" + a.column + "' cannot be the name of a field", Command::Set);
        if (!IsEditableColumn(*c))
            throw UsageError(std::string(kReadOnlyColumns) + " (" + a.column + ")", Command::Set);
        // Compares resolved columns, not spellings: "Value" and "value" are one fixed column, so
        // naming both is refused.
        if (!seen.insert(*c).second)
            throw UsageError("--set names " + a.column + " twice", Command::Set);
        sets.emplace_back(*c, a.text);
    }
    for (const auto& [column, text] : sets) {
        if (!IsStorableFieldText(s.doc, text)) {
            s.port.message(kUnsafeText, kEditorTitle, kFlagsOk);
            return kExitFailed;
        }
    }
    if (!s.loadedClean()) {
        s.err << kNothingWrittenAfterLoad << '\n';
        return kExitFailed;
    }

    // Rows are chosen once, before the first write, so a --set on a column that a filter tests
    // does not change which rows the next --set reaches.
    const std::vector<const TKComponent*> rows = SelectRows(s.doc, filters, SortOrder{});
    if (rows.empty()) {
        s.err << kNoMatchCaption << "\nNothing was saved.\n";
        return kExitFailed;
    }
    std::size_t changed = 0;
    for (const auto& set : sets) {
        // Named, not bound: a lambda below uses them.
        const ColumnId column = set.first;
        const std::string& text = set.second;
        // A row whose component took the text through an earlier row counts once.
        std::size_t components = 0;
        for (const TKComponent* row : rows) {
            if (CellText(*row, column) == text) continue;
            // The write goes to the whole group, so members that the filters left out take the
            // text as well.
            s.doc.forEachInGroup(*row, [&](TKComponent& member) {
                SetCellText(member, column, text);
                member.Modified = true;
            });
            ++components;
        }
        // Summed over the columns: one component given a new Part and a new Value adds 2. What
        // counts below is whether the sum is zero.
        changed += components;
        s.port.log("Wrote \"" + text + "\" in " + std::to_string(components) + " components" +
                   (components == 0 ? ": every matching component holds it already." : "."));
    }
    if (changed == 0) {
        s.port.log("Nothing was saved: every matching component holds the text already.");
        return kExitOk;
    }
    return s.save();
}

int RunExport(Session& s) {
    const DelimitedFormat format = TableFileFormat(s.args.file, Command::Export);
    // Ref is left out of the chosen columns because it is already the second of the four key cells
    // that lead each row.
    std::vector<ColumnId> columns;
    for (ColumnId c : ChosenColumns(s))
        if (c != kRefColumn) columns.push_back(c);

    std::string text;
    std::vector<std::string> header = {kFileKey, ColumnName(s.doc, kRefColumn), kUnitKey, kIdKey};
    for (ColumnId c : columns) header.push_back(ColumnName(s.doc, c));
    // One vector of views serves the header and then the rows, overwritten in place. With two
    // chosen columns it has 6 cells, the chosen ones at 4 and 5.
    std::vector<std::string_view> cells(header.begin(), header.end());
    AppendDelimitedRow(text, cells, format);
    // Holds the digits that cells[2] points to, so it must stay unchanged until the row is
    // appended.
    std::string unit;
    for (const InstanceRow& row : InstanceRows(s.doc, s.args.root)) {
        unit = std::to_string(row.record->Unit);
        cells[0] = row.file;
        cells[1] = row.record->Reference;
        cells[2] = unit;
        cells[3] = row.id;
        for (std::size_t i = 0; i < columns.size(); ++i)
            cells[4 + i] = CellText(*row.record, columns[i]);
        AppendDelimitedRow(text, cells, format);
    }

    // Opened after all rows are formatted, so a failure up to here leaves an existing file as it
    // was. Binary mode keeps the line ends as they were formatted.
    std::ofstream file(s.args.file, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer while the stream state can still be tested; the destructor would
    // swallow a write error.
    if (file) file.close();
    if (!file) throw IoError::fromErrno("Cannot write", s.args.file, errno);
    return s.loadedClean() ? kExitOk : kExitFailed;
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         std::optional<Session>& session) {
    Arguments parsed;
    try {
        parsed = ParseArguments(args);
    } catch (const UsageError& e) {
        const std::string name = CommandName(e.command());
        err << "zelvane-cli: " << e.what() << "\nTry 'zelvane-cli " << name
            << (name.empty() ? "" : " ") << "--help'.\n";
        return kExitUsage;
    }
    if (parsed.help) {
        out << HelpText(parsed.command);
        return kExitOk;
    }
    // Built in the caller's variable, so it outlives this function, also when the command fails.
    session.emplace(parsed, out, err);
    try {
        // Checked before the load, so a wrong file name is refused without reading the schematic.
        // The result is dropped here; the command works it out again.
        if (parsed.command == Command::Export || parsed.command == Command::Import)
            TableFileFormat(parsed.file, parsed.command);
        if (!session->load()) return kExitFailed;
        return Dispatch(*session);
    } catch (const UsageError& e) {
        err << "zelvane-cli: " << e.what() << "\nTry 'zelvane-cli " << CommandName(e.command())
            << " --help'.\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "zelvane-cli: " << e.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace zelvane::cli
