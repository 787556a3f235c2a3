/*
 * Turns each file a save would visit into a plan held in memory: PlanSave reads the files one by
 * one, and PlanFile passes their bytes through the editing. CannotSaveText works on finished
 * plans, since only the edit shows whether a file needs rewriting.
 */
#include "SavePlan.h"

namespace zelvane {

FilePlan PlanFile(const SaveTarget& target, SheetBytes now, const FieldNames& names,
                  bool footprintsInvisible, SheetEditing& editing, bool shared) {
    FilePlan plan;
    plan.fileName = target.fileName;
    // Compared while `now` is still whole; the moves below take its parts.
    plan.changedOnDisk = ChangedSinceLoad(target, now);
    plan.path = std::move(now.path);
    plan.mode = now.mode;
    plan.stamp = now.stamp;
    plan.id = now.id;
    plan.cannotReplace = std::move(now.cannotReplace);
    plan.oldBytes = std::move(now.bytes);
    // Edits the bytes where the plan keeps them, as oldLine() later cuts its lines from `oldBytes`
    // by offset.
    plan.copy =
        editing.edit(plan.oldBytes, target, names, footprintsInvisible, plan.fileName, shared);
    return plan;
}

std::string CannotSaveText(const FilePlan& plan) {
    // A write-protected file whose bytes stay the same blocks nothing.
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

std::vector<FilePlan> PlanSave(const Document& doc, UserPort& port, FileLayer& fs,
                               SheetEditing& editing) {
    std::vector<FilePlan> plans;
    for (const SaveTarget& target : FindSaveTargets(doc, fs))
        plans.push_back(PlanFile(target, ReadSheetFile(fs, target.fileName), doc.fieldNames(),
                                 port.footprintsInvisible(), editing));
    return plans;
}

}  // namespace zelvane
