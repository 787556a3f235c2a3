#include "SchematicLoader.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "FieldText.h"
#include "FileIdentity.h"
#include "LineReader.h"

namespace zelvane {

namespace {

class Loader {
public:
    Loader(Document& doc, UserPort& port) : doc_(doc), port_(port) {}

    void loadFile(std::string FN, const std::string& TITLE, bool root,
                  const std::string* parentFile);

private:
    bool resolve(std::string& FN, const std::string* parentFile);
    void readComponentBlock(LineReader& in, PKSheet sheet);
    void readSheetBlock(LineReader& in, const std::string& FN);
    void takeTitle(std::string_view line, const std::string& FN);

    Document& doc_;
    UserPort& port_;
    std::vector<FileIdentity> chain_;  // files being read, root first
};

// Pops the identity pushed for a file when its reading ends, also on an exception.
struct ChainEntry {
    std::vector<FileIdentity>& chain;
    ~ChainEntry() { chain.pop_back(); }
};

std::string DirectoryOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    return name.substr(0, slash + 1);
}

// Finds the name to open: as written, or else, for a relative name, relative to the
// folder of the file that refers to it. Reports a name under which nothing exists.
bool Loader::resolve(std::string& FN, const std::string* parentFile) {
    if (FileExists(FN)) return true;
    if (parentFile && !FN.empty() && FN.front() != '/') {
        std::string dir = DirectoryOf(*parentFile);
        if (!dir.empty() && FileExists(dir + FN)) {
            FN = dir + FN;
            return true;
        }
    }
    port_.message("File not found " + FN, kLoaderTitle, kFlagsOk);
    return false;
}

void Loader::loadFile(std::string FN, const std::string& TITLE, bool root,
                      const std::string* parentFile) {
    if (!resolve(FN, parentFile)) return;

    std::optional<FileIdentity> id = FileIdentity::of(FN);
    if (id && std::find(chain_.begin(), chain_.end(), *id) != chain_.end()) {
        port_.message("File " + FN + " refers back to itself through its sub-sheets; it is not read again",
                      kLoaderTitle, kFlagsOk);
        return;
    }

    port_.log("Reading sheet " + FN);
    if (root) doc_.clear();
    PKSheet sheet = doc_.insertSheet(TITLE, FN);

    LineReader in(FN);
    chain_.push_back(id.value_or(FileIdentity{}));
    ChainEntry entry{chain_};

    long LN = 0;
    while (!in.atEnd()) {
        std::string_view ST = in.readLine();
        ++LN;
        if (LN == 1 && ST != kHeaderLine) {
            port_.message("File " + FN + " does not begin with \"EEschema schema... version 2\"",
                          kLoaderTitle, kFlagsOk);
            return;
        }
        if (ST.starts_with(kTitlePrefix)) {
            takeTitle(ST, FN);
        } else if (ST == kCompStart) {
            readComponentBlock(in, sheet);
        } else if (ST == kSheetStart) {
            readSheetBlock(in, FN);
        }
    }
    sheet->Loaded = in.stamp();
}

void Loader::takeTitle(std::string_view line, const std::string& FN) {
    if (port_.titleText() != "-") return;
    std::string_view title = line.substr(kTitlePrefix.size());
    if (!title.empty()) title.remove_suffix(1);
    port_.takeTitle(std::string(title), AbsoluteName(FN));
}

void Loader::readComponentBlock(LineReader& in, PKSheet sheet) {
    PKComponent comp = nullptr;
    while (!in.atEnd()) {
        std::string_view ST = in.readLine();
        if (ST == kCompEnd) return;
        if (ST.starts_with(kPartPrefix)) {
            if (ST.find('#') != std::string_view::npos) {
                // Power symbols and flags: the whole block is passed over.
                while (!in.atEnd())
                    if (in.readLine() == kCompEnd) return;
                return;
            }
            comp = doc_.insertComponent(sheet);
            comp->Part = PartLineName(ST);
            comp->Reference = PartLineReference(ST);
            continue;
        }
        int kind = FieldLineKind(ST);
        if (kind == 0 || comp == nullptr) continue;
        std::string_view text = FieldText(ST.substr(kValuePrefix.size()));
        std::string& field = kind == 1 ? comp->Value : kind == 2 ? comp->Footpr : comp->UserField;
        field = text;
    }
}

void Loader::readSheetBlock(LineReader& in, const std::string& FN) {
    std::string pending;
    while (!in.atEnd()) {
        std::string_view ST = in.readLine();
        if (ST == kSheetEnd) return;
        if (ST.starts_with(kSheetNamePrefix)) {
            std::string_view rest = ST.substr(kSheetNamePrefix.size());
            std::size_t q = ClosingQuote(rest);
            pending = q == std::string_view::npos ? std::string_view{} : rest.substr(0, q);
        } else if (ST.starts_with(kSheetFilePrefix)) {
            std::string_view rest = ST.substr(kSheetFilePrefix.size());
            std::size_t q = rest.rfind('"');
            std::string file(q == std::string_view::npos ? rest : rest.substr(0, q));
            loadFile(std::move(file), pending, false, &FN);
        }
    }
}

}  // namespace

void LoadSheet(Document& doc, UserPort& port, const std::string& FN) {
    Loader(doc, port).loadFile(FN, kRootSheetName, true, nullptr);
}

}  // namespace zelvane
