// The loader on arbitrary bytes, as one file or as a small hierarchy of files that refer
// to each other (cycles, missing files, a folder and links included). Every load must end
// with consistent lists or an IoError, and a second load of the same files must give the
// same lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AnsweringPort.h"
#include "Document.h"
#include "DocumentChecks.h"
#include "HierarchyInput.h"
#include "IoError.h"
#include "SchematicLoader.h"
#include "ScratchDir.h"

using namespace zelvane;
using namespace zelvane::fuzz;

namespace {

// Loads the root; false when the load ended with an IoError.
bool Load(Document& doc, AnsweringPort& port) {
    try {
        LoadSheet(doc, port, kFileNames.front());
        return true;
    } catch (const IoError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (SheetFileLines(input) > 24) return 0;
    ScratchDir::Inside inside;
    WriteHierarchy(input);

    Document doc;
    AnsweringPort port;
    if (!Load(doc, port)) return 0;
    CheckLoadedDocument(doc, port);

    AnsweringPort again;
    again.title = "-";
    Load(doc, again);  // the same document: a root load empties it first
    CheckLoadedDocument(doc, again);
    Document fresh;
    AnsweringPort third;
    Load(fresh, third);
    CheckSameDocument(doc, fresh);
    return 0;
}
