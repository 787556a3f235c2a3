#pragma once

#include <string>

#include "Document.h"
#include "FakeUserPort.h"
#include "SchematicLoader.h"
#include "TestFiles.h"

namespace zelvane::test {

inline const std::string kHeader = "EESchema Schematic File Version 2\n";
inline const std::string kLoadErr = "Zelvane: error reading sheet";

// A fresh folder to write schematic files into, and a document loaded from there with the
// folder as the working directory, as the window does at start-up.
struct Loaded {
    TempDir dir;
    Document doc;
    FakeUserPort port;
    void load(const std::string& root) {
        ScopedCwd cwd(dir.path());
        port.title = "-";
        LoadSheet(doc, port, root);
    }
};

}  // namespace zelvane::test
