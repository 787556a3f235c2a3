#include "SavePlan.h"

#include "PosixFileLayer.h"
#include "SexprEditor.h"
#include "SexprTree.h"

namespace zelvane {

FilePlan PlanFile(const SaveTarget& target, SheetBytes now, const FieldNames& names,
                  bool footprintsInvisible) {
    FilePlan plan;
    plan.fileName = target.fileName;
    plan.changedOnDisk = ChangedSinceLoad(target, now);
    plan.path = std::move(now.path);
    plan.mode = now.mode;
    plan.oldBytes = std::move(now.bytes);
    plan.copy = LooksLikeSexprSchematic(plan.oldBytes)
                    ? EditSexprSheet(plan.oldBytes, target.blocks, names, plan.fileName)
                    : CopySheet(plan.oldBytes, target.blocks, names, footprintsInvisible);
    return plan;
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs) {
    std::vector<FilePlan> plans;
    for (const SaveTarget& target : FindSaveTargets(doc, fs))
        plans.push_back(PlanFile(target, ReadSheetFile(fs, target.fileName), doc.fieldNames(),
                                 port.footprintsInvisible()));
    return plans;
}

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port) {
    PosixFileLayer fs;
    return PlanSave(doc, port, fs);
}

}  // namespace zelvane
