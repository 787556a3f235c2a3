#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DelimitedText.h"
#include "Session.h"

namespace zelvane::cli {

// The whole program: parses `args` (those after the program name), runs the command and
// returns the exit status. Tables and diffs go to `out`, log lines and messages to `err`.
// The command's session, with the loaded document, is left in `session`.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
         std::optional<Session>& session);

int RunList(Session& s);
int RunSet(Session& s);
int RunExport(Session& s);
int RunImport(Session& s);

// The format of a table file, by its name's ending (.csv or .tsv, any case); throws
// UsageError for another name.
DelimitedFormat TableFileFormat(const std::string& name, Command command);

}  // namespace zelvane::cli
