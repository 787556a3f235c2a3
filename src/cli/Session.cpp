/*
 * Takes a command from loading to saving and turns what the user port recorded into an exit
 * status. `load` has to run first, because column lookup and saving work on the document it fills.
 */
#include "Session.h"

#include "DryRunDiff.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"

namespace zelvane::cli {

bool Session::load() {
    port.beforeLoad();
    LoadSheet(doc, port, args.root);
    // Kept apart from the port, because `save` resets the port's messages before it starts.
    clean_ = !port.reported();
    // A root under whose name nothing exists leaves the lists empty and untouched.
    return doc.sheetCount() > 0;
}

ColumnId Session::column(std::string_view name) const {
    if (std::optional<ColumnId> c = FindColumn(doc, name)) return *c;
    throw UsageError("unknown column '" + std::string(name) + "'", args.command);
}

std::optional<ColumnId> Session::columnToWrite(std::string_view name) {
    // Taken before the lookup: only a grown list of names tells a new field from one that was
    // already there.
    const std::size_t known = doc.fieldNames().size();
    const std::optional<ColumnId> c = FindOrAddColumn(doc, name);
    if (c && doc.fieldNames().size() > known)
        port.log("New field \"" + doc.fieldNames().name(NameIndexOf(*c)) +
                 "\": no component has it yet; a hidden field line is added where it gets a text.");
    return c;
}

int Session::save() {
    port.resetMessages();
    if (args.dryRun) {
        out << DryRunDiff(doc, port);
        out.flush();
        port.log("Nothing was saved: --dry-run.");
        return port.reported() || port.refused() ? kExitFailed : kExitOk;
    }
    // Set before saving, so that a flag still set afterwards makes the exit status a failure.
    port.setUnsaved(true);
    const SaveResult result = SaveSchematics(doc, port);
    if (result.refused) {
        std::string names;
        for (const std::string& name : result.notWritten)
            names += (names.empty() ? "" : ", ") + name;
        err << "Nothing was saved; not written: " << names << ".\n";
        return kExitFailed;
    }
    return port.reported() || port.refused() || port.unsaved() ? kExitFailed : kExitOk;
}

}  // namespace zelvane::cli
