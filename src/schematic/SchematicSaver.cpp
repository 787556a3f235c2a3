#include "SchematicSaver.h"

#include <memory>
#include <set>
#include <vector>

#include "IoError.h"
#include "PosixFileLayer.h"
#include "ReplacementFile.h"
#include "SavePlan.h"

namespace zelvane {

namespace {

// A file whose new content waits in its temporary file.
struct Pending {
    std::string fileName;
    std::unique_ptr<ReplacementFile> file;
    std::vector<PKSheet> sheets;  // their stamps become the new file's once it is in place
    FileStamp written;
};

class Saver {
  public:
    Saver(Document& doc, UserPort& port, FileLayer& fs) : doc_(doc), port_(port), fs_(fs) {}
    void run();

  private:
    void markSheets();
    void prepare(const SaveTarget& target);
    bool confirmChangedFiles();
    void finishAll();
    void swapAll();
    void syncFolders();

    Document& doc_;
    UserPort& port_;
    FileLayer& fs_;
    std::vector<Pending> pending_;
    std::vector<std::string> changedOnDisk_;
};

void Saver::run() {
    if (!port_.unsaved()) return;
    markSheets();
    for (const SaveTarget& target : FindSaveTargets(doc_, fs_)) prepare(target);
    if (!confirmChangedFiles()) return;  // the temporary files go with pending_
    finishAll();
    swapAll();
    syncFolders();
    port_.setUnsaved(false);
    port_.log("Modifications saved.");
}

// Each sheet that holds a modified component is marked (and stays so until the next load).
void Saver::markSheets() {
    doc_.forEachComponent([&](const TKComponent& c) {
        if (!c.Modified) return;
        if (PKSheet s = c.Source ? c.Source : doc_.findSheet(c.SheetName)) s->Modified = true;
    });
}

// Computes the file's new content, as a review shows it, and writes it to a temporary
// file when it differs from the file's bytes.
void Saver::prepare(const SaveTarget& target) {
    FilePlan plan = PlanFile(target, ReadSheetFile(fs_, target.fileName), doc_.fieldNames(),
                             port_.footprintsInvisible());
    // Also for a file that keeps its bytes: an edit that found no block is not saved.
    for (const std::string& ref : plan.copy.unknownReferences)
        port_.message(kComponentNotFound + ref, kSaverTitle, kFlagsOk);
    if (!plan.rewrite()) return;
    if (plan.changedOnDisk) changedOnDisk_.push_back(plan.fileName);

    auto file = std::make_unique<ReplacementFile>(fs_, plan.path);
    file->write(plan.copy.bytes);
    file->closeWritten(plan.mode);
    pending_.push_back({plan.fileName, std::move(file), target.sheets, {}});
}

bool Saver::confirmChangedFiles() {
    if (changedOnDisk_.empty()) return true;
    std::string text = kChangedOnDiskQuestion;
    for (const std::string& name : changedOnDisk_) text += name + "\n";
    text += kChangedOnDiskAsk;
    return port_.message(text, kSaverTitle, kFlagsYesNoDefaultNo) == kAnswerYes;
}

void Saver::finishAll() {
    for (Pending& p : pending_) p.written = p.file->sync();
}

std::string NameList(const std::vector<Pending>& files, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (i > from ? ", " : "") + files[i].fileName;
    return out.empty() ? "none" : out;
}

void Saver::swapAll() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        ReplacementFile& file = *pending_[i].file;
        port_.log("Updating file " + pending_[i].fileName);
        try {
            file.swapIn(file.target() + kBackupSuffix);
            // The file now holds what this save wrote, which a later save must not take
            // for a change made elsewhere.
            for (PKSheet s : pending_[i].sheets) s->Loaded = pending_[i].written;
        } catch (const IoError& e) {
            throw IoError(std::string(e.what()) + "\nFiles saved: " + NameList(pending_, 0, i) +
                          "\nFiles not saved: " + NameList(pending_, i, pending_.size()));
        }
    }
}

// After the renames, so that a crash cannot bring an old file back.
void Saver::syncFolders() {
    std::set<std::string> done;
    for (const Pending& p : pending_)
        if (done.insert(p.file->folder()).second) SyncFolder(fs_, p.file->folder());
}

}  // namespace

void SaveSchematics(Document& doc, UserPort& port, FileLayer& fs) {
    Saver(doc, port, fs).run();
}

void SaveSchematics(Document& doc, UserPort& port) {
    PosixFileLayer fs;
    SaveSchematics(doc, port, fs);
}

}  // namespace zelvane
