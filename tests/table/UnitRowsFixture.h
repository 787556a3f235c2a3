#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Document.h"
#include "FakeUserPort.h"
#include "GridRows.h"
#include "RefreshGrid.h"

namespace zelvane::test {

// Four components in one file, U1 in two units (each a group of its own, as built here
// without the loader). Rows after a refresh sorted by Ref: 1 C1, 2 R1, 3 U1 (unit a),
// 4 U1 (unit b).
struct UnitRowsFixture {
    Document doc;
    GridRows grid;
    FakeUserPort port;

    UnitRowsFixture() {
        PKSheet s = doc.insertSheet("<root>", "a.sch");
        for (auto [ref, value] : std::vector<std::pair<std::string, std::string>>{
                 {"U1", "b"}, {"U1", "a"}, {"R1", "10k"}, {"C1", "100n"}}) {
            PKComponent c = doc.insertComponent(s);
            c->Reference = ref;
            c->Value = value;
        }
        RefreshGrid(doc, grid, FilterTexts{}, 2);  // by Ref
    }
};

}  // namespace zelvane::test
