#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SaverTest.h"

using namespace zelvane;
using namespace zelvane::test;

namespace {

// The groups fixture: the root holds R1; two sheets, Left and Right, both use channel.sch,
// which holds two unannotated capacitors C?, the two units of U1 and an R1 of its own.
struct Groups : SaveSession {
    Groups() {
        CopyFixture(*this, "groups");
        load("root.sch");
    }
    // The record of `ref` read through `sheet` whose Value is `value`.
    TKComponent& find(std::string_view sheet, std::string_view ref, std::string_view value) {
        for (PKComponent c = doc.fComp(); c; c = c->ps)
            if (c->SheetName == sheet && c->Reference == ref && c->Value == value) return *c;
        throw std::runtime_error("no record " + std::string(ref));
    }
    // "sheet:ref:value" of every record in the group of `c`, sorted.
    std::vector<std::string> group(TKComponent& c) {
        std::vector<std::string> out;
        doc.forEachInGroup(c, [&](TKComponent& m) {
            out.push_back(m.SheetName + ":" + m.Reference + ":" + m.Value);
        });
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST(EditGroup, ARecordStandsForItsBlockInEveryReadOfTheFile) {
    Groups g;
    using V = std::vector<std::string>;
    // An unannotated reference is its own block only, in both sheets that show it.
    EXPECT_EQ(g.group(g.find("Left", "C?", "1u")), (V{"Left:C?:1u", "Right:C?:1u"}));
    // The units of one part are one component, in every sheet.
    EXPECT_EQ(g.group(g.find("Right", "U1", "TL072")),
              (V{"Left:U1:TL072", "Left:U1:TL072", "Right:U1:TL072", "Right:U1:TL072"}));
    // The same reference in another file is another component.
    EXPECT_EQ(g.group(g.find("<root>", "R1", "47k")), (V{"<root>:R1:47k"}));
    EXPECT_EQ(g.group(g.find("Left", "R1", "10k")), (V{"Left:R1:10k", "Right:R1:10k"}));
}

TEST(EditGroup, AnEditIsSavedIntoItsOwnBlockOnly) {
    struct Case {
        const char* sheet;
        const char* ref;
        const char* value;
        const char* file;  // the one file that changes (the fixture's values are unique there)
    } cases[] = {
        {"Right", "C?", "1u", "channel.sch"},   {"Left", "C?", "100n", "channel.sch"},
        {"<root>", "R1", "47k", "root.sch"},    {"Right", "R1", "10k", "channel.sch"},
        {"Left", "U1", "TL072", "channel.sch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.ref);
        Groups g;
        const std::map<std::string, std::string> before = {{"root.sch", g.read("root.sch")},
                                                           {"channel.sch", g.read("channel.sch")}};
        g.doc.forEachInGroup(g.find(c.sheet, c.ref, c.value), [](TKComponent& m) {
            m.Value = "new";
            m.Modified = true;
        });
        g.port.red = true;
        g.save();
        const std::string from = "F 1 \"" + std::string(c.value) + "\"";
        for (const auto& [file, old] : before) {
            std::string expected = old;
            // Every block of the component changes: one, or each unit of U1.
            for (std::size_t at = 0;
                 file == c.file && (at = expected.find(from, at)) != std::string::npos;)
                expected.replace(at, from.size(), "F 1 \"new\"");
            EXPECT_EQ(g.read(file), expected) << file;
        }
    }
}
