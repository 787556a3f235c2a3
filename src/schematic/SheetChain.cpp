/*
 * Finds a sheet loop by comparing file identities, not names, with those of the files still being
 * read.
 */
#include "SheetChain.h"

#include <algorithm>

#include "SchematicLoader.h"

namespace zelvane {

bool SheetChain::refersBack(UserPort& port, const std::optional<FileIdentity>& id,
                            const std::string& FN) const {
    // Without an identity there is nothing to compare, so no loop is reported.
    if (!id || std::find(files_.begin(), files_.end(), *id) == files_.end()) return false;
    port.message(
        "File " + FN + " refers back to itself through its sub-sheets; it is not read again",
        kLoaderTitle, kFlagsOk);
    return true;
}

}  // namespace zelvane
