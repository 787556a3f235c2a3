#include "SavePlan.h"

#include "PosixFileLayer.h"
#include "SexprEditor.h"
#include "SexprSharedParse.h"
#include "SexprTree.h"
#include "SheetCopier.h"

namespace zelvane {

namespace {

SheetCopy EditSexpr(const FilePlan& plan, const SaveTarget& target, const FieldNames& names,
                    SexprParser& parser, SexprSharedParse* shared, SexprParser* helper) {
    std::string error;
    std::size_t line = 0;
    const SexprNode* top = shared
                               ? shared->parse(plan.oldBytes, parser, *helper, error, line)
                               : parser.parse(plan.oldBytes, error, line, SexprDetail::Schematic);
    return EditSexprSheet(plan.oldBytes, top, target.blocks, names, plan.fileName, error, line,
                          target.oldInstances);
}

}  // namespace

FilePlan PlanFile(const SaveTarget& target, SheetBytes now, const FieldNames& names,
                  bool footprintsInvisible, SexprParser& parser, SexprSharedParse* shared,
                  SexprParser* helper) {
    FilePlan plan;
    plan.fileName = target.fileName;
    plan.changedOnDisk = ChangedSinceLoad(target, now);
    plan.path = std::move(now.path);
    plan.mode = now.mode;
    plan.stamp = now.stamp;
    plan.id = now.id;
    plan.cannotReplace = std::move(now.cannotReplace);
    plan.oldBytes = std::move(now.bytes);
    plan.copy = LooksLikeSexprSchematic(plan.oldBytes)
                    ? EditSexpr(plan, target, names, parser, shared, helper)
                    : CopySheet(plan.oldBytes, target.blocks, names, footprintsInvisible);
    return plan;
}

std::string CannotSaveText(const FilePlan& plan) {
    if (!plan.rewrite() || plan.cannotReplace.empty()) return {};
    return "Cannot save " + plan.fileName + ": " + plan.cannotReplace;
}

std::string CannotSaveText(const std::vector<FilePlan>& plans) {
    std::string text;
    for (const FilePlan& plan : plans) {
        const std::string line = CannotSaveText(plan);
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs) {
    std::vector<FilePlan> plans;
    SexprParser parser;
    for (const SaveTarget& target : FindSaveTargets(doc, fs))
        plans.push_back(PlanFile(target, ReadSheetFile(fs, target.fileName), doc.fieldNames(),
                                 port.footprintsInvisible(), parser));
    return plans;
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port) {
    PosixFileLayer fs;
    return PlanSave(doc, port, fs);
}

}  // namespace zelvane
