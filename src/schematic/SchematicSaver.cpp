#include "SchematicSaver.h"

namespace zelvane {

void SaveSchematics(Document& /*doc*/, UserPort& /*port*/) {
    // Filled in by the saver work.
}

}  // namespace zelvane
