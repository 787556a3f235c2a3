/*
 * Walks a document's sheet and component lists and aborts the process at the first broken rule,
 * which a fuzzer records as a crash. One check holds a single loaded document against its own log,
 * counts and lookups; the other compares two documents record by record, in list order. Both only
 * read the documents.
 */
#include "DocumentChecks.h"

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zelvane::fuzz {

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool HasLineEnd(std::string_view s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Ties references, so nothing is copied and the result must not outlive c. Source is left out
// because it points to a sheet of its own document and would differ between equal documents.
auto Fields(const TKComponent& c) {
    return std::tie(c.SheetName, c.Reference, c.Part, c.Value, c.Footpr, c.UserField, c.Modified,
                    c.Stamp, c.Twin, c.Unit);
}

}  // namespace

void CheckLoadedDocument(const Document& doc, const AnsweringPort& port) {
    // One "Reading sheet" line per sheet; the others say which references two parts share.
    std::size_t reading = 0;
    for (const std::string& line : port.logLines) {
        if (line.starts_with("Reading sheet "))
            ++reading;
        else
            Require(line.find(" is used by two different parts: ") != std::string::npos);
    }
    // Log lines add up in the port, so it must have served this load alone: after two loads of 3
    // sheets it would count 6 against 3.
    Require(reading == doc.sheetCount());
    // Kept by address, so a component's Source can be tested for membership below.
    std::set<const TKSheet*> sheets;
    const TKSheet* last = nullptr;
    doc.forEachSheet([&](const TKSheet& s) {
        sheets.insert(&s);
        last = &s;
        Require(!s.Modified);
    });
    Require(sheets.size() == doc.sheetCount());
    if (last) Require(last->SheetName == "<root>");

    std::size_t count = 0;
    doc.forEachComponent([&](const TKComponent& c) {
        ++count;
        Require(c.Source != nullptr && sheets.count(c.Source) == 1);
        Require(c.SheetName == c.Source->SheetName);
        // Part lines with "#" give no record; an instance line may still name any reference.
        Require(c.Part.view().find('#') == std::string_view::npos);
        for (const RecordText* s :
             {&c.Reference, &c.Part, &c.Value, &c.Footpr, &c.UserField, &c.Stamp})
            Require(!HasLineEnd(*s));
        Require(c.Unit >= 1);
        Require(!c.Modified);
        // References may repeat, and then the lookup must return the first record in list order.
        // The inner walk makes the cost quadratic in the number of components.
        const TKComponent* first = nullptr;
        doc.forEachComponent([&](const TKComponent& o) {
            if (!first && o.Reference == c.Reference) first = &o;
        });
        Require(doc.findComponent(c.Reference) == first);
    });
    Require(count == doc.componentCount());

    doc.forEachSheet([&](const TKSheet& s) {
        const TKSheet* first = nullptr;
        doc.forEachSheet([&](const TKSheet& o) {
            if (!first && o.SheetName == s.SheetName) first = &o;
        });
        Require(doc.findSheet(s.SheetName) == first);
    });
}

void CheckSameDocument(const Document& a, const Document& b) {
    std::vector<const TKComponent*> ca, cb;
    a.forEachComponent([&](const TKComponent& c) { ca.push_back(&c); });
    b.forEachComponent([&](const TKComponent& c) { cb.push_back(&c); });
    // Must come before the loop, which indexes cb by the size of ca.
    Require(ca.size() == cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) Require(Fields(*ca[i]) == Fields(*cb[i]));
    std::vector<std::pair<std::string, std::string>> sa, sb;
    a.forEachSheet([&](const TKSheet& s) { sa.emplace_back(s.SheetName, s.FileName); });
    b.forEachSheet([&](const TKSheet& s) { sb.emplace_back(s.SheetName, s.FileName); });
    Require(sa == sb);
}

}  // namespace zelvane::fuzz
