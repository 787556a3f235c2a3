/*
 * Starts one reader, chosen by the root file's format, and keeps it until a load takes it out.
 */
#include "LoadAhead.h"

#include <utility>

#include "FileReadAhead.h"
#include "SchematicLoader.h"
#include "SexprReadAhead.h"

namespace zelvane {

LoadAhead::LoadAhead(std::string rootFile) : rootFile_(std::move(rootFile)) {}

// Defaulted here, where both reader types are complete, as unique_ptr needs to delete them.
LoadAhead::~LoadAhead() = default;

std::unique_ptr<LoadAhead> LoadAhead::start(const std::string& rootFile) {
    if (rootFile.empty()) return nullptr;
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<LoadAhead> out(new LoadAhead(rootFile));
    if (IsSexprSchematicFile(rootFile))
        out->sexpr_ = SexprReadAhead::start(rootFile);
    else
        out->legacy_ = FileReadAhead::start(rootFile);
    if (!out->sexpr_ && !out->legacy_) return nullptr;
    return out;
}

std::unique_ptr<FileReadAhead> LoadAhead::takeLegacy(const std::string& rootFile) {
    // The names are compared as plain text, so another spelling of the same path gets nullptr. A
    // second take also gets nullptr, as the first one emptied the pointer.
    return rootFile == rootFile_ ? std::move(legacy_) : nullptr;
}

std::unique_ptr<SexprReadAhead> LoadAhead::takeSexpr(const std::string& rootFile) {
    return rootFile == rootFile_ ? std::move(sexpr_) : nullptr;
}

}  // namespace zelvane
