#include "DryRunDiff.h"

#include "SavePlan.h"
#include "SchematicSaver.h"
#include "SheetCopier.h"
#include "UnifiedDiff.h"

namespace zelvane::cli {

std::string DryRunDiff(Document& doc, UserPort& port) {
    std::string diff;
    for (const FilePlan& plan : PlanSave(doc, port)) {
        if (!plan.rewrite()) continue;
        for (const std::string& ref : plan.copy.unknownReferences)
            port.message(kComponentNotFound + ref, kSaverTitle, kFlagsOk);
        diff += FormatUnifiedDiff(plan);
    }
    return diff;
}

}  // namespace zelvane::cli
