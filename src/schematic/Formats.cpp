/*
 * Joins the schematic formats to the planning and saving code, which reaches a sheet only through
 * the SheetEditing interface. The editing object looks at a sheet's bytes and either copies them
 * with the requested changes or parses them and hands the tree on. The shorter overloads of
 * PlanSave and SaveSchematics make that object, and a PosixFileLayer where the caller gives no
 * layer, and then call the fuller ones.
 */
#include "Formats.h"

#include <cstddef>
#include <string>

#include "FieldText.h"
#include "PosixFileLayer.h"
#include "SavePlan.h"
#include "SchematicSaver.h"
#include "SexprEditor.h"
#include "SexprSharedParse.h"
#include "SexprTree.h"
#include "SheetCopier.h"

namespace zelvane {

namespace {

// Legacy files are copied line by line; a .kicad_sch file is parsed, with memory kept for
// the next one, and spliced.
class AnyFormatEditing final : public SheetEditing {
  public:
    SheetCopy edit(std::string_view bytes, const SaveTarget& target, const FieldNames& names,
                   bool footprintsInvisible, const std::string& fileName, bool shared) override {
        // The content picks the path, not the file name. The legacy path uses neither fileName,
        // shared nor oldInstances.
        if (!LooksLikeSexprSchematic(bytes))
            return CopySheet(bytes, target.blocks, names, footprintsInvisible);
        std::string error;
        std::size_t line = 0;
        // The outcome is not judged here: error and line go on to EditSexprSheet together with
        // top.
        const SexprNode* top = shared ? shared_.parse(bytes, parser_, helper_, error, line)
                                      : parser_.parse(bytes, error, line, SexprDetail::Schematic);
        return EditSexprSheet(bytes, top, target.blocks, names, fileName, error, line,
                              target.oldInstances);
    }
    bool hasParts(std::string_view bytes) const override { return LooksLikeSexprSchematic(bytes); }
    bool open() const override { return shared_.open(); }
    std::size_t partsTaken() const override { return shared_.partsTaken(); }
    bool help(std::unique_lock<std::mutex>& lock) override { return shared_.help(lock); }

  private:
    SexprParser parser_;  // for the files, one after another
    SexprParser helper_;  // for the parts of a shared edit that another thread takes
    // The base class is constructed before this member, so its mutex() and changed() can be called
    // here.
    SexprSharedParse shared_{mutex(), changed()};
};

}  // namespace

std::unique_ptr<SheetEditing> NewSheetEditing() {
    return std::make_unique<AnyFormatEditing>();
}

bool CanStoreFieldText(SchematicFormat format, std::string_view text) {
    // For Sexpr the text is not even looked at; the quote test applies to the legacy format alone.
    return format == SchematicFormat::Sexpr || FitsBetweenQuotes(text);
}

bool CanStoreFieldName(std::string_view name) {
    return FitsBetweenQuotes(name);
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs) {
    const std::unique_ptr<SheetEditing> editing = NewSheetEditing();
    return PlanSave(doc, port, fs, *editing);
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port) {
    // Lives for this one call, which is enough because the layer has no state.
    PosixFileLayer fs;
    return PlanSave(doc, port, fs);
}

SaveResult SaveSchematics(Document& doc, UserPort& port, FileLayer& fs) {
    const std::unique_ptr<SheetEditing> editing = NewSheetEditing();
    return SaveSchematics(doc, port, fs, *editing);
}

SaveResult SaveSchematics(Document& doc, UserPort& port) {
    PosixFileLayer fs;
    return SaveSchematics(doc, port, fs);
}

}  // namespace zelvane
