#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "FakeUserPort.h"
#include "FileLayer.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "TestFiles.h"

namespace zelvane::test {

inline const std::string kHeader = "EESchema Schematic File Version 2\n";

// A component block in the shape KiCad writes.
inline std::string Block(std::string_view partLine, std::string_view fields,
                         std::string_view position = "P 1000 2000") {
    return "$Comp\n" + std::string(partLine) + "\nU 1 1 5A1B2C3D\n" + std::string(position) + "\n" +
           std::string(fields) + "\t1    1000 2000\n\t1    0    0    -1  \n$EndComp\n";
}

// Files in a fresh folder, loaded and saved with that folder as the working directory.
struct SaveSession {
    TempDir dir;
    Document doc;
    FakeUserPort port;

    std::string write(std::string_view name, std::string_view bytes) {
        return dir.write(name, bytes);
    }
    std::string read(std::string_view name) const { return ReadFile(dir.file(name)); }
    bool exists(std::string_view name) const {
        return std::filesystem::exists(std::filesystem::symlink_status(dir.file(name)));
    }

    void load(const std::string& root) {
        ScopedCwd cwd(dir.path());
        port.title = "-";
        LoadSheet(doc, port, root);
    }
    SaveResult save(FileLayer* fs = nullptr) {
        ScopedCwd cwd(dir.path());
        return fs ? SaveSchematics(doc, port, *fs) : SaveSchematics(doc, port);
    }

    // The nth record (from 0) in list order whose Reference is `ref`.
    TKComponent& record(std::string_view ref, int nth = 0) {
        for (PKComponent c = doc.fComp(); c; c = c->ps)
            if (c->Reference == ref && nth-- == 0) return *c;
        throw std::runtime_error("no record " + std::string(ref));
    }
    // Writes field 1, 2 or 3 of a record the way the editor does: into every record of
    // its edit group.
    void edit(std::string_view ref, int field, const std::string& text, int nth = 0) {
        doc.forEachInGroup(record(ref, nth), [&](TKComponent& c) {
            (field == 1 ? c.Value : field == 2 ? c.Footpr : c.UserField) = text;
            c.Modified = true;
        });
        port.red = true;
    }

    // Temporary files left in the folder tree.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.path().filename().string().find(".zlvtmp-") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
};

// Copies a fixture folder of tests/data into the session's folder.
inline void CopyFixture(SaveSession& s, const std::string& folder) {
    std::filesystem::copy(DataFile(folder), s.dir.path(), std::filesystem::copy_options::recursive);
}

}  // namespace zelvane::test
