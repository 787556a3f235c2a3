/*
 * Runs one load against a fresh document and a fake port inside a chosen folder, then flattens
 * what it left into strings, so two loads can be compared field by field. The expected boxes are
 * registered before the load runs, and the folder stays the working directory until the function
 * returns.
 */
#include "LoadOutcome.h"

#include <algorithm>

#include "TestFiles.h"

namespace zelvane::test {

LoadOutcome LoadAndRecord(const std::filesystem::path& dir,
                          const std::function<void(FakeUserPort&)>& expectBoxes,
                          const std::function<void(Document&, FakeUserPort&)>& load) {
    ScopedCwd cwd(dir);
    Document doc;
    FakeUserPort port;
    port.title = "-";
    expectBoxes(port);
    load(doc, port);
    LoadOutcome r;
    r.logLines = port.logLines;
    for (const FakeUserPort::Box& b : port.shown) r.boxes.push_back(b.text);
    doc.forEachComponent([&](const TKComponent& c) {
        std::uint32_t group = c.Serial;  // the group's first content
        // Taking the smallest serial gives all members the same number: serials 5, 3 and 8 in one
        // group each record 3.
        doc.forEachInGroup(c, [&](const TKComponent& m) { group = std::min(group, m.Serial); });
        r.records.push_back(c.SheetName + "|" + c.Reference + "|" + std::to_string(c.Unit) + "|" +
                            c.Value + "|" + c.Footpr + "|" + c.Stamp + "|" +
                            std::to_string(c.Serial) + "|" + std::to_string(c.Block) + "|" +
                            std::to_string(group));
    });
    doc.forEachSheet([&](const TKSheet& s) {
        r.sheets.push_back(s.SheetName + "|" + s.FileName + "|" + s.Path + "|" +
                           std::to_string(s.Loaded.size) + "|" + std::to_string(s.Loaded.hash));
    });
    return r;
}

}  // namespace zelvane::test
