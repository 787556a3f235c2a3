#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "Arguments.h"
#include "CliColumns.h"
#include "CliUserPort.h"
#include "Document.h"

namespace zelvane::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

inline constexpr const char* kNothingWrittenAfterLoad =
    "Nothing was saved: the schematic did not load without problems.";

// One run of a command: its arguments, the loaded document and the user port.
class Session {
  public:
    Session(const Arguments& arguments, std::ostream& output, std::ostream& errors)
        : args(arguments),
          out(output),
          err(errors),
          port(errors, arguments.yes, arguments.quiet, arguments.hideFootprints) {}

    // Loads the root schematic. False when nothing could be loaded (the message is out).
    bool load();
    // The load showed no message.
    bool loadedClean() const { return clean_; }

    // The column called `name`; throws UsageError for an unknown one.
    ColumnId column(std::string_view name) const;
    // The column that --set or an imported column writes: an existing one, or a new named
    // field (logged); nothing for a name that a field line cannot hold.
    std::optional<ColumnId> columnToWrite(std::string_view name);

    // Saves the edits made to the document (or, with --dry-run, prints the diff the save
    // would make) and returns the exit status.
    int save();

    const Arguments& args;
    std::ostream& out;
    std::ostream& err;
    CliUserPort port;
    Document doc;

  private:
    bool clean_ = false;
};

}  // namespace zelvane::cli
