#pragma once

#include <string>
#include <string_view>

#include "FieldNames.h"
#include "SaveTargets.h"
#include "SexprTree.h"
#include "SheetCopy.h"

namespace zelvane {

// Computes the new content of a .kicad_sch file: in the placed symbols that have a modified
// record (found by uuid, as SheetCopier finds legacy blocks by time stamp), every property
// whose decoded value differs from the record's text gets the record's text between its
// quotes, written with KiCad's four escapes; a property with a text to store that the
// symbol lacks is added after its last property, hidden, in the file's own layout. Every
// other byte stays. `fileName` names the file in the IoError thrown when it is no longer a
// complete S-expression.
//
// `top` is the file's tree from a schematic parse, or nullptr when that parse failed with
// `parseError` at `errorLine`.
//
// `oldInstances` (see SaveTarget): in a KiCad 6 root, the value and footprint that its
// symbol_instances give a listed use, where not empty, take the text of the records listed
// so; an IoError names the entry when those records hold different texts (symbols that
// share a uuid, one of them edited), as KiCad would show one text for all of them.
SheetCopy EditSexprSheet(std::string_view input, const SexprNode* top, const BlockLookup& blocks,
                         const FieldNames& names, const std::string& fileName,
                         const std::string& parseError, std::size_t errorLine,
                         const OldInstanceUses& oldInstances);

}  // namespace zelvane
