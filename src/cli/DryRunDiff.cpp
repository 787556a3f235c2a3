#include "DryRunDiff.h"

#include "SavePlan.h"
#include "SchematicSaver.h"
#include "SheetCopier.h"
#include "UnifiedDiff.h"

namespace zelvane::cli {

std::string DryRunDiff(Document& doc, UserPort& port) {
    std::string diff;
    for (const FilePlan& plan : PlanSave(doc, port)) {
        for (const std::string& ref : plan.copy.unknownReferences)
            port.message(kComponentNotFound + ref, kSaverTitle, kFlagsOk);
        if (!plan.rewrite()) continue;
        diff += FormatUnifiedDiff(plan);
    }
    return diff;
}

}  // namespace zelvane::cli
