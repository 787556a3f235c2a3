/*
 * Plans a save and stops there: the plans give the text of the diff, and their warnings and
 * refusals go to the port.
 */
#include "DryRunDiff.h"

#include "SavePlan.h"
#include "SchematicSaver.h"
#include "SheetCopy.h"
#include "UnifiedDiff.h"

namespace zelvane::cli {

std::string DryRunDiff(Document& doc, UserPort& port) {
    std::string diff;
    const std::vector<FilePlan> plans = PlanSave(doc, port);
    for (const FilePlan& plan : plans) {
        // Comes before the rewrite test, so a file that would stay as it is still has its unknown
        // references reported.
        for (const std::string& ref : plan.copy.unknownReferences)
            port.message(kComponentNotFound + ref, kSaverTitle, kFlagsOk);
        if (!plan.rewrite()) continue;
        diff += FormatUnifiedDiff(plan);
    }
    // What the save would refuse, it says here too.
    if (const std::string cannot = CannotSaveText(plans); !cannot.empty())
        port.message(cannot, kSaverTitle, kFlagsOk);
    return diff;
}

}  // namespace zelvane::cli
