/*
 * Ties each hierarchy format to its name, caption, size estimate and generator. WriteHierarchy
 * makes a new generator for every call, so one hierarchy's counters never carry over into the
 * next.
 */
#include "HierarchyShape.h"

#include "HierarchyGenerator.h"
#include "SexprHierarchyGenerator.h"

namespace zelvane::bench {

// The match is exact and case-sensitive: "Legacy" gives nullopt.
std::optional<HierarchyFormat> ParseHierarchyFormat(const std::string& name) {
    if (name == "legacy") return HierarchyFormat::Legacy;
    if (name == "sexpr") return HierarchyFormat::Sexpr;
    return std::nullopt;
}

std::string FormatCaption(HierarchyFormat format) {
    return format == HierarchyFormat::Sexpr ? ".kicad_sch (KiCad 9)" : "legacy .sch";
}

GeneratedHierarchy WriteHierarchy(const HierarchyShape& shape, const std::string& folder) {
    if (shape.format == HierarchyFormat::Sexpr) return SexprHierarchyGenerator(shape).write(folder);
    return HierarchyGenerator(shape).write(folder);
}

// ScaleRun multiplies this by the component count and by 4: 1,000 Sexpr components need 12,000,000
// bytes free.
std::uint64_t BytesPerComponent(HierarchyFormat format) {
    return format == HierarchyFormat::Sexpr ? 3000 : 600;
}

}  // namespace zelvane::bench
