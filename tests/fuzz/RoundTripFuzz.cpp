// Load, edit, save, reload. Files that look like real schematics (see SchematicGenerator)
// are loaded, some records get new storable texts, the list may be re-sorted, and the
// hierarchy is saved. Then: a file with no edited component is untouched and has no
// backup; a rewritten file's backup holds the original bytes (a file whose bytes would
// not change is not rewritten), and the new file differs
// from it only in the field lines of edited blocks (IsFaithfulRewrite); no temporary file
// is left; and a reload gives the same records with the expected texts, where a block
// takes the texts of the edited records read from it (an edit is written into every record
// of its group: the units of a part, each read of a block of a repeated sheet), named
// fields (4 and up) included: rewritten where the block has them, added where it lacks
// them and the text is not empty.
// Crashes found so far are kept in the seed corpus; a reduced form of each is also a unit
// test of the saver.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AnsweringPort.h"
#include "BulkEdit.h"
#include "Columns.h"
#include "Document.h"
#include "FileIdentity.h"
#include "SavedFileCheck.h"
#include "SchematicGenerator.h"
#include "SchematicLoader.h"
#include "SchematicSaver.h"
#include "ScratchDir.h"
#include "SortComponents.h"

using namespace zelvane;
using namespace zelvane::fuzz;

namespace {

const char* const kFiles[] = {"root.sch", "a.sch", "b.sch"};

// On a failure, names the broken promise and, when ZELVANE_FUZZ_KEEP names a folder,
// copies the files there for a look.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "round trip: %s\n", what);
    if (const char* keep = std::getenv("ZELVANE_FUZZ_KEEP"))
        std::filesystem::copy(ScratchDir::instance().path(), keep,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    std::abort();
}

std::string Slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Texts {
    std::string value, footpr, user;
    std::map<std::string, std::string> named;  // by name
    friend bool operator==(const Texts&, const Texts&) = default;
};

Texts TextsOf(const Document& doc, const TKComponent& c) {
    Texts t{c.Value.str(), c.Footpr.str(), c.UserField.str(), {}};
    for (const NamedField& f : c.Named) t.named[doc.fieldNames().name(f.name)] = f.text.str();
    return t;
}

std::string Show(const Texts& t) {
    std::string out = "[" + t.value + "|" + t.footpr + "|" + t.user;
    for (const auto& [name, text] : t.named) out += "|" + name + "=" + text;
    return out + "]";
}

std::vector<const TKComponent*> Records(const Document& doc) {
    std::vector<const TKComponent*> out;
    doc.forEachComponent([&](const TKComponent& c) { out.push_back(&c); });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ScratchDir::Inside inside;
    ScratchDir& dir = ScratchDir::instance();
    dir.clear();
    SchematicGenerator gen(in);
    std::map<std::string, std::string> original;
    for (const char* name : kFiles) dir.write(name, original[name] = gen.file());

    Document pristine, doc;
    AnsweringPort port;
    LoadSheet(pristine, port, kFiles[0]);
    LoadSheet(doc, port, kFiles[0]);
    Require(pristine.componentCount() == doc.componentCount(), "two loads differ");

    // Edits, as the editor makes them: storable texts, records marked modified.
    std::vector<PKComponent> recs;
    doc.forEachComponent([&](TKComponent& c) { recs.push_back(&c); });
    const int edits = recs.empty() ? 0 : in.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < edits; ++i) {
        TKComponent& c = *recs[in.ConsumeIntegralInRange<std::size_t>(0, recs.size() - 1)];
        std::string text = gen.editText();
        Require(IsStorableFieldText(text), "edit text not storable");
        const int column = in.ConsumeIntegralInRange(3, 6);
        // A named field, which the record may lack (the edit adds it); a name the
        // hierarchy does not use yet is added to its table as well.
        const ColumnId id =
            column == 6 ? NamedColumn(doc.fieldNames().add(gen.fieldName())) : column;
        doc.forEachInGroup(c, [&](TKComponent& m) {
            SetColumnText(m, id, text);
            m.Modified = true;
        });
    }
    if (in.ConsumeBool()) {  // the table's sort moves texts and marks between records
        for (PKComponent c : recs) c->Included = in.ConsumeBool();
        const int column = in.ConsumeIntegralInRange(1, 6);
        SortComponents(doc, in.ConsumeBool() ? column : column + 10);
    }
    port.fpInvisible = in.ConsumeBool();

    // What the save must do, worked out before it gives files new identities.
    std::map<FileIdentity, std::string> nameOf;
    for (const char* name : kFiles) nameOf[*FileIdentity::of(name)] = name;
    auto fileOf = [](const TKComponent& c) { return *FileIdentity::of(c.Source->FileName); };
    std::map<std::pair<FileIdentity, std::uint32_t>, Texts> taken;  // per block
    std::map<std::string, std::set<std::string>> editedStamps;      // per file name
    for (const TKComponent* c : Records(doc)) {
        if (!c->Modified) continue;
        const FileIdentity id = fileOf(*c);
        const Texts texts = TextsOf(doc, *c);
        auto [it, added] = taken.try_emplace({id, c->Block}, texts);
        Require(added || it->second == texts, "two reads of one block hold other texts");
        editedStamps[nameOf.at(id)].insert(c->Stamp.str());
    }
    std::vector<std::pair<FileIdentity, std::uint32_t>> pristineBlocks;
    for (const TKComponent* c : Records(pristine))
        pristineBlocks.emplace_back(fileOf(*c), c->Block);

    port.red = true;
    SaveSchematics(doc, port);
    Require(!port.red, "indicator still on");

    for (const char* name : kFiles) {
        const std::string saved = Slurp(name);
        const bool backup = std::filesystem::exists(std::string(name) + ".zlvsav");
        auto edited = editedStamps.find(name);
        if (edited == editedStamps.end()) {
            Require(saved == original[name], "a file without edits changed");
            Require(!backup, "a file without edits got a backup");
        } else {
            // A file whose bytes would not change is left alone.
            if (saved == original[name])
                Require(!backup, "an unchanged file got a backup");
            else
                Require(backup && Slurp(std::string(name) + ".zlvsav") == original[name],
                        "the backup is not the original");
            Require(IsFaithfulRewrite(original[name], saved, edited->second),
                    "a line changed that should not have");
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        Require(entry.path().filename().string().find(".zlvtmp") == std::string::npos,
                "a temporary file was left");

    Document reloaded;
    AnsweringPort again;
    LoadSheet(reloaded, again, kFiles[0]);
    const std::vector<const TKComponent*> before = Records(pristine);
    const std::vector<const TKComponent*> after = Records(reloaded);
    Require(before.size() == after.size(), "the reload has another number of records");
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TKComponent& b = *before[i];
        const TKComponent& a = *after[i];
        Require(a.Reference == b.Reference && a.Part == b.Part && a.SheetName == b.SheetName &&
                    a.Unit == b.Unit && InstanceId(a) == InstanceId(b),
                "a reloaded record has another name");
        // A block takes the texts of the record found for it, except a text that cannot
        // stand between quotes (one read from a line without closing quote that ends in a
        // backslash): that field keeps its line.
        // Named fields: a field the block has takes the text; one it lacks is added when
        // the text is not empty; one the record lacks stays as it was.
        Texts expected = TextsOf(pristine, b);
        auto t = taken.find(pristineBlocks[i]);
        if (t != taken.end()) {
            auto take = [](std::string& own, const std::string& text) {
                if (IsStorableFieldText(text)) own = text;
            };
            take(expected.value, t->second.value);
            take(expected.footpr, t->second.footpr);
            take(expected.user, t->second.user);
            for (const auto& [name, text] : t->second.named) {
                if (expected.named.count(name))
                    take(expected.named[name], text);
                else if (!text.empty() && IsStorableFieldText(text))
                    expected.named[name] = text;
            }
        }
        const Texts got = TextsOf(reloaded, a);
        if (!(got == expected))
            std::fprintf(stderr, "%s from %s: %s, expected %s\n", b.Reference.str().c_str(),
                         b.Source->FileName.c_str(), Show(got).c_str(), Show(expected).c_str());
        Require(got == expected, "a reloaded record does not hold the saved texts");
    }
    return 0;
}
