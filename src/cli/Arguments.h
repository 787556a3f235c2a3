#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelvane::cli {

enum class Command { None, List, Set, Export, Import };
enum class OutputFormat { Tsv, Csv, Json };
// How import reads the bytes of a table file: as UTF-8 (checked against the schematic's
// texts), or as Latin-1 with the Windows-1252 characters (what spreadsheets call Western).
enum class TableEncoding { Utf8, Latin1 };

// COLUMN=TEXT as given; column names are resolved once the schematic is loaded.
struct ColumnText {
    std::string column;
    std::string text;
};

struct Arguments {
    Command command = Command::None;
    bool help = false;
    std::string root;
    std::string file;  // the table file of export and import
    std::vector<ColumnText> filters;
    std::vector<ColumnText> sets;
    std::optional<std::string> sortColumn;
    bool sortDescending = false;
    std::optional<std::vector<std::string>> columns;
    OutputFormat format = OutputFormat::Tsv;
    bool hideFootprints = false;
    bool dryRun = false;
    bool yes = false;
    bool quiet = false;
    bool verbose = false;  // import: one log line per cell
    TableEncoding encoding = TableEncoding::Utf8;
};

// A command line that does not say what to do; the text says why.
class UsageError : public std::runtime_error {
  public:
    UsageError(const std::string& what, Command command)
        : std::runtime_error(what), command_(command) {}
    Command command() const { return command_; }

  private:
    Command command_;
};

// The arguments after the program name. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string>& args);

// The --help text of a command, or of the program for Command::None.
std::string HelpText(Command command);

// "list", "set", ...; "" for Command::None.
std::string CommandName(Command command);

}  // namespace zelvane::cli
