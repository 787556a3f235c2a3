/*
 * Turns the words of a command line into an Arguments value and puts together the help texts. A
 * table with one entry per command serves both. The parser finds the command first, since options
 * are checked against its entry, then walks the remaining words, collecting options and files, and
 * checks the number of files at the end. What it cannot accept is thrown as a UsageError that
 * carries the command, if known by then. Whether the columns and files exist is not checked here.
 */
#include "Arguments.h"

#include <array>
#include <string_view>

namespace zelvane::cli {

namespace {

// One entry of the command table. A new option needs its name in `options`, a branch in
// Parser::option() and a line in the help, and one without a value also a place in the `flag`
// test.
struct CommandInfo {
    Command command;
    std::string_view name;
    std::size_t files;         // positional arguments after the command
    std::string_view options;  // the options it takes, each between spaces
    std::string_view help;
};

constexpr std::string_view kFilterHelp =
    "  --filter COLUMN=PATTERN  keep the components whose COLUMN matches PATTERN, as the\n"
    "                           table's filter field does: without ?, * or # a substring,\n"
    "                           with them a pattern for the whole text (?=one byte, *=any,\n"
    "                           #=digits); letters a-z match either case. Repeatable; all\n"
    "                           filters must pass.\n";

constexpr std::string_view kSaveHelp =
    "  --hide-footprints        make the footprint of every changed component invisible in\n"
    "                           the schematic editor (where its flags read 0000 C CNN)\n"
    "  --dry-run                write nothing; print the unified diff the save would make\n"
    "  --yes                    answer Yes to every question the save asks (a file changed on\n"
    "                           disk since it was read); without it the question is refused\n"
    "                           and nothing is saved\n";

constexpr std::string_view kCommonHelp =
    "  -q, --quiet              no log lines on standard error (messages still appear)\n"
    "  -h, --help               this text\n"
    "\n"
    "Exit status: 0 success, 1 something was refused or failed, 2 usage error.\n";

const std::array<CommandInfo, 4> kCommands = {{
    {Command::List, "list", 1, " --filter --sort --columns --format ",
     "Usage: zelvane-cli list ROOT.sch [--filter COLUMN=PATTERN]... [--sort COLUMN[:desc]]\n"
     "                        [--columns LIST] [--format tsv|csv|json]\n"
     "Prints one row per component of the hierarchy that passes the filters, in the order of\n"
     "the sort (stable: ties keep the order by Ref).\n"
     "\n"
     "Columns: Sheet, Ref, Part, Value, Footprint, Userfld (names in any case), then the\n"
     "named fields (4 and up) by their exact name, e.g. Manufacturer; a named field called\n"
     "like one of the six as Field:NAME (Field:Part).\n"},
    {Command::Set, "set", 1, " --filter --set --hide-footprints --dry-run --yes ",
     "Usage: zelvane-cli set ROOT.sch [--filter COLUMN=PATTERN]... --set COLUMN=TEXT...\n"
     "                       [--hide-footprints] [--dry-run] [--yes]\n"
     "Writes TEXT into COLUMN (Value, Footprint, Userfld or a named field) of every\n"
     "component that passes the filters, then saves: each changed sheet file is rewritten,\n"
     "the previous file kept as FILE.zlvsav. Only components whose text differs are changed;\n"
     "a named field a component lacks gets a hidden line of its own, also one that no\n"
     "component has yet.\n"},
    {Command::Export, "export", 2, " --columns ",
     "Usage: zelvane-cli export ROOT.sch FILE.csv|FILE.tsv [--columns LIST]\n"
     "Writes one row per placed component: File (the sheet file, relative to the root's\n"
     "folder), Ref and Unit as KiCad shows them, Id (the sheet use's path and the block's\n"
     "time stamp) and the chosen columns (default: all). Edit it in a spreadsheet, then\n"
     "import it.\n"},
    {Command::Import, "import", 2, " --hide-footprints --dry-run --yes --encoding --verbose ",
     "Usage: zelvane-cli import ROOT.sch FILE.csv|FILE.tsv [--hide-footprints] [--dry-run]\n"
     "                          [--yes] [--encoding utf-8|latin1] [-v]\n"
     "Reads a table written by export and writes every cell whose text differs from the\n"
     "schematic into it, then saves like set. Rows are found by Id (whose component must\n"
     "still have the row's Ref), or without an Id column by File, Ref and Unit. When any\n"
     "row names an unknown component, repeats a row, changes a read-only column (Sheet,\n"
     "Part), holds a text that a field cannot store, gives one component two texts, or a\n"
     "cell is not valid UTF-8 where the schematic's text is, nothing is written and every\n"
     "problem is reported. A column that no component has yet is a new named field. Cells\n"
     "that differ from the schematic only in blanks at their start or end are written too,\n"
     "and listed as a warning.\n"},
}};

constexpr std::string_view kProgramHelp =
    "Usage: zelvane-cli COMMAND ROOT.sch [OPTIONS]\n"
    "Lists and edits the component fields of a KiCad schematic hierarchy: legacy .sch\n"
    "files (KiCad 5 and older) or .kicad_sch files (KiCad 6 and later).\n"
    "\n"
    "Commands:\n"
    "  list     print the components, filtered and sorted as in the table\n"
    "  set      write a text into a field of every matching component and save\n"
    "  export   write the components to a CSV or TSV file\n"
    "  import   write the changed cells of such a file back and save\n"
    "\n"
    "zelvane-cli COMMAND --help describes each command.\n"
    "Exit status: 0 success, 1 something was refused or failed, 2 usage error.\n";

const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& info : kCommands)
        if (info.name == name) return &info;
    return nullptr;
}

// Meant for commands with an entry. Command::None has none and would get the entry of list, so
// HelpText() and CommandName() deal with None before they call this.
const CommandInfo& InfoOf(Command command) {
    for (const CommandInfo& info : kCommands)
        if (info.command == command) return info;
    return kCommands[0];
}

// Splits at the first '=', so the text may hold more of them: Value=a=b gives column Value and
// text a=b. Value= gives an empty text, which is allowed; =a has no column and is refused, as is a
// word without '='.
ColumnText SplitAssignment(const std::string& value, const std::string& option, Command cmd) {
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError(option + " wants COLUMN=TEXT, not '" + value + "'", cmd);
    return {value.substr(0, eq), value.substr(eq + 1)};
}

// Takes the names between commas as they are, blanks included. Each must be non-empty:
// "Ref,,Value", "Ref," and an empty list all throw.
std::vector<std::string> SplitList(const std::string& list, Command cmd) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the count exceeds what is left, so substr() takes the rest.
        // After a trailing comma start equals the size, which substr() allows and answers with an
        // empty name.
        names.push_back(list.substr(start, comma - start));
        if (names.back().empty()) throw UsageError("an empty name in --columns", cmd);
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// Holds the state of one parse and is meant for a single run(). It refers to the caller's vector
// rather than copying it, so the vector must outlive it.
class Parser {
  public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}
    Arguments run();

  private:
    void option(const std::string& arg);
    std::string value(const std::string& name, std::optional<std::string>& inline_);
    void sort(const std::string& value);
    void format(const std::string& value);
    void encoding(const std::string& value);
    // a_.command is None until run() has found the command, so earlier errors carry None.
    [[noreturn]] void fail(const std::string& what) const { throw UsageError(what, a_.command); }

    const std::vector<std::string>& args_;
    // The word being read. value() moves it on too, so that the loop in run() skips a value
    // already used.
    std::size_t i_ = 0;
    Arguments a_;
    const CommandInfo* info_ = nullptr;
    std::vector<std::string> positional_;
};

Arguments Parser::run() {
    if (args_.empty()) fail("no command given");
    const std::string& first = args_[0];
    // "help" counts only as the first word; after a command it would be a file name. The command
    // stays None here, for which HelpText() gives the program's help.
    if (first == "-h" || first == "--help" || first == "help") {
        a_.help = true;
        return a_;
    }
    info_ = FindCommand(first);
    if (!info_) fail("unknown command '" + first + "'");
    a_.command = info_->command;
    bool optionsEnded = false;
    for (i_ = 1; i_ < args_.size(); ++i_) {
        const std::string& arg = args_[i_];
        // The first -- makes the words after it files, even those that start with '-'; a second --
        // is then a file itself.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone '-' is too short to get here and counts as a file.
            option(arg);
        } else {
            positional_.push_back(arg);
        }
    }
    // Help comes before the checks below, so "set --help" works without a ROOT.sch. The loop has
    // still read the whole line, so a wrong option beside --help is an error.
    if (a_.help) return a_;
    if (positional_.size() != info_->files)
        fail(std::string(info_->name) +
             (info_->files == 1 ? " takes ROOT.sch" : " takes ROOT.sch FILE") + ", " +
             std::to_string(positional_.size()) + " given");
    a_.root = positional_[0];
    if (info_->files > 1) a_.file = positional_[1];
    if (a_.command == Command::Set && a_.sets.empty()) fail("set needs at least one --set");
    return a_;
}

// Gives the text after '=' if there was one, even an empty one; otherwise takes the next word
// whatever it looks like, so in "--sort -h" the -h is the value. Call it once per option, as a
// second call would take a further word.
std::string Parser::value(const std::string& name, std::optional<std::string>& inline_) {
    if (inline_) return *inline_;
    if (i_ + 1 >= args_.size()) fail(name + " needs a value");
    return args_[++i_];
}

void Parser::option(const std::string& arg) {
    if (arg == "-h" || arg == "--help") {
        a_.help = true;
        return;
    }
    if (arg == "-q" || arg == "--quiet") {
        a_.quiet = true;
        return;
    }
    // The long name is then looked up in the command's list like other options, so -v is accepted
    // for import alone.
    std::string name = arg == "-v" ? "--verbose" : arg;
    std::optional<std::string> inline_;
    // The first '=' ends the name: --set=Value=a=b gives --set and Value=a=b, which
    // SplitAssignment() splits again at its own first '='.
    if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.starts_with("--")) {
        name = arg.substr(0, eq);
        inline_ = arg.substr(eq + 1);
    }
    // The blanks around the name keep a shortened one out: " --form " is not found in " --filter
    // --sort --columns --format ".
    if (info_->options.find(" " + name + " ") == std::string_view::npos)
        fail("unknown option '" + name + "' for " + std::string(info_->name));
    const bool flag = name == "--hide-footprints" || name == "--dry-run" || name == "--yes" ||
                      name == "--verbose";
    // Without this, --yes=no would count as --yes.
    if (flag && inline_) fail(name + " takes no value");
    // --filter and --set add to their lists in the order given; a later --columns replaces an
    // earlier one.
    if (name == "--filter") {
        a_.filters.push_back(SplitAssignment(value(name, inline_), name, a_.command));
    } else if (name == "--set") {
        a_.sets.push_back(SplitAssignment(value(name, inline_), name, a_.command));
    } else if (name == "--sort") {
        sort(value(name, inline_));
    } else if (name == "--columns") {
        a_.columns = SplitList(value(name, inline_), a_.command);
    } else if (name == "--format") {
        format(value(name, inline_));
    } else if (name == "--hide-footprints") {
        a_.hideFootprints = true;
    } else if (name == "--dry-run") {
        a_.dryRun = true;
    } else if (name == "--yes") {
        a_.yes = true;
    } else if (name == "--verbose") {
        a_.verbose = true;
    } else if (name == "--encoding") {
        encoding(value(name, inline_));
    }
}

// Compares without '-' and '_' and with A-Z lowered, so ISO-8859-1 becomes iso88591 and UTF_8
// becomes utf8. The error shows the value as typed.
void Parser::encoding(const std::string& value) {
    std::string name;
    for (char c : value)
        if (c != '-' && c != '_')
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "utf8")
        a_.encoding = TableEncoding::Utf8;
    else if (name == "latin1" || name == "iso88591" || name == "cp1252" || name == "windows1252")
        a_.encoding = TableEncoding::Latin1;
    else
        fail("--encoding wants utf-8 or latin1, not '" + value + "'");
}

void Parser::sort(const std::string& value) {
    std::string column = value;
    // The last colon separates the order, since a column name may hold one itself: Field:Part:desc
    // gives Field:Part, descending. Such a name needs its order written out, as the word after its
    // last colon is otherwise taken for one.
    if (const std::size_t colon = value.rfind(':'); colon != std::string::npos) {
        const std::string order = value.substr(colon + 1);
        if (order != "asc" && order != "desc") fail("--sort wants COLUMN or COLUMN:desc");
        a_.sortDescending = order == "desc";
        column = value.substr(0, colon);
    }
    // Catches an empty value and one that is only an order, like ":desc".
    if (column.empty()) fail("--sort wants COLUMN or COLUMN:desc");
    a_.sortColumn = column;
}

void Parser::format(const std::string& value) {
    if (value == "tsv")
        a_.format = OutputFormat::Tsv;
    else if (value == "csv")
        a_.format = OutputFormat::Csv;
    else if (value == "json")
        a_.format = OutputFormat::Json;
    else
        fail("--format wants tsv, csv or json, not '" + value + "'");
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
    return Parser(args).run();
}

// The command's own text comes first, then the lines of its options, then the common ones. The
// --filter lines depend on the command's option list, the others on the command itself, so a
// change in kCommands alone does not move them.
std::string HelpText(Command command) {
    if (command == Command::None) return std::string(kProgramHelp);
    const CommandInfo& info = InfoOf(command);
    std::string text(info.help);
    text += "\nOptions:\n";
    if (info.options.find(" --filter ") != std::string_view::npos) text += kFilterHelp;
    if (command == Command::Set)
        text +=
            "  --set COLUMN=TEXT        the text to write into COLUMN; repeatable, one per "
            "column\n";
    if (command == Command::List)
        text +=
            "  --sort COLUMN[:desc]     sort by COLUMN, ascending (default Ref) or descending\n"
            "  --columns LIST           the columns to print, comma-separated (default: all)\n"
            "  --format tsv|csv|json    the output format (default tsv). TSV and CSV carry the\n"
            "                           bytes of the schematic unchanged; JSON escapes each\n"
            "                           byte that is not valid UTF-8 as \\udcXX (XX its value)\n";
    if (command == Command::Export)
        text += "  --columns LIST           the columns to write besides File, Ref and Unit\n";
    if (command == Command::Set || command == Command::Import) text += kSaveHelp;
    if (command == Command::Import)
        text +=
            "  --encoding utf-8|latin1  how the table file's bytes are read (default utf-8).\n"
            "                           latin1 reads a file that a spreadsheet saved as\n"
            "                           Western (Latin-1 or Windows-1252) CSV\n"
            "  -v, --verbose            log every cell written, not one line per sheet file\n";
    text += kCommonHelp;
    return text;
}

std::string CommandName(Command command) {
    return command == Command::None ? std::string() : std::string(InfoOf(command).name);
}

}  // namespace zelvane::cli
