#include "SchematicSaver.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "IoError.h"
#include "ReplacementFile.h"
#include "SavePlan.h"

namespace zelvane {

namespace {

// A file whose new content waits in its temporary file.
struct Pending {
    std::string fileName;
    std::unique_ptr<ReplacementFile> file;
    std::vector<PKSheet> sheets;  // their stamps become the new file's once it is in place
    FileIdentity readId;          // the file the new content was computed from
    FileStamp read;
    FileStamp written;
};

// A save that has to plan again this many times, because its files keep changing while
// it plans, gives up.
constexpr int kMaxRounds = 8;

// Files of this size or more are planned on a second thread; for smaller ones, starting
// the thread would cost more than it gains.
constexpr std::size_t kPlannedAside = std::size_t{256} * 1024;

class Saver {
  public:
    Saver(Document& doc, UserPort& port, FileLayer& fs, SheetEditing& editing)
        : doc_(doc), port_(port), fs_(fs), editing_(editing) {}
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    SaveResult run();

  private:
    void markSheets();
    bool prepareAll(SaveResult& result);
    // A plan whose temporary file is still to be written.
    struct ToWrite {
        std::size_t target;
        FilePlan plan;
    };
    // The next file's bytes, read while a large file is planned aside, or the fault of that
    // read, which the round meets where it would have read the file itself.
    struct ReadAhead {
        std::size_t target;
        std::optional<SheetBytes> bytes;
        std::exception_ptr fault;
    };
    bool planRound();
    SheetBytes readTarget(std::size_t target);
    void readAhead(std::size_t target);
    void writeTemporary(std::optional<ToWrite>& toWrite);
    FilePlan planAside(std::function<FilePlan()> plan, bool inParts,
                       std::optional<ToWrite>& toWrite, std::size_t nextTarget);
    void runPlanner();
    void reportUnknown(std::size_t target, const FilePlan& plan);
    bool confirm(bool again) const;
    void finishAll();
    bool untouchedSinceRead() const;
    void swapAll();
    void syncFolders();

    Document& doc_;
    UserPort& port_;
    FileLayer& fs_;
    std::vector<SaveTarget> targets_;
    // A large file planned on a second thread is edited in parts, some of them here while
    // this thread waits for its plan. The thread serves every large file of the save: with
    // a thread started for each file, saves of 40 files of 2.4 MB and of 1,000 of 0.5 MB
    // took a third longer. What it shares with this thread is guarded by the editing's
    // mutex.
    SheetEditing& editing_;
    std::thread planner_;
    std::function<FilePlan()> job_;  // the plan it is to make next
    std::optional<FilePlan> planned_;
    std::exception_ptr planFault_;
    bool planDone_ = false;
    bool stopPlanner_ = false;
    // Per target: the file as the user agreed to overwrite it, when it was asked about.
    std::vector<std::optional<FileStamp>> confirmed_;
    std::vector<std::optional<std::vector<std::string>>> reported_;  // blocks without record
    std::vector<Pending> pending_;
    std::optional<ReadAhead> ahead_;
    // Of the last round: files to rewrite, those changed without the user's answer (and
    // how they were read), and those that may not be replaced.
    std::vector<std::string> rewritten_;
    std::vector<std::pair<std::size_t, FileStamp>> unconfirmed_;
    std::string blocked_;
};

SaveResult Saver::run() {
    SaveResult result;
    if (!port_.unsaved()) return result;
    markSheets();
    try {
        targets_ = FindSaveTargets(doc_, fs_);
        if (!prepareAll(result)) return result;  // the temporary files go with pending_
    } catch (const IoError& e) {
        throw IoError(std::string(e.what()) + "\n" + kNothingSaved);
    }
    swapAll();
    syncFolders();
    port_.setUnsaved(false);
    port_.log("Modifications saved.");
    return result;
}

// Each sheet that holds a modified component is marked (and stays so until the next load).
void Saver::markSheets() {
    PKSheet marked = nullptr;  // the last sheet marked: a sheet's records follow each other
    doc_.forEachComponent([&](const TKComponent& c) {
        if (!c.Modified || (c.Source && c.Source == marked)) return;
        if (PKSheet s = c.Source ? c.Source : doc_.findSheet(c.SheetName)) {
            s->Modified = true;
            marked = s;
        }
    });
}

// Plans every file and writes the new contents to temporary files, until a round finds
// nothing to ask about and no file touched meanwhile. False when the user said No.
bool Saver::prepareAll(SaveResult& result) {
    confirmed_.assign(targets_.size(), std::nullopt);
    reported_.assign(targets_.size(), std::nullopt);
    bool asked = false;
    for (int round = 1;; ++round) {
        if (planRound()) {
            finishAll();
            if (untouchedSinceRead()) return true;
        }
        pending_.clear();
        if (!blocked_.empty()) throw IoError(blocked_);
        if (round == kMaxRounds) {
            std::string names;
            for (const std::string& name : rewritten_) names += "\n" + name;
            throw IoError("The files keep changing on disk; try again when they stay as they are:" +
                          names);
        }
        if (unconfirmed_.empty()) continue;  // a file changed while it was written out
        if (!confirm(asked)) {
            result.refused = true;
            result.notWritten = rewritten_;
            return false;
        }
        asked = true;
        for (const auto& [target, stamp] : unconfirmed_) confirmed_[target] = stamp;
    }
}

// One round: every file read and planned against its bytes now. Writes the temporary
// files only while the round can still end in the swaps; true when it did.
//
// A file's temporary file is written once the next file has been read, and a large next
// file is planned on a second thread meanwhile: the plan only reads the bytes already read
// and the document, and every call of the file layer and of the port stays on this
// thread. For each file the order is as before: read, plan, report, write.
bool Saver::planRound() {
    pending_.clear();
    rewritten_.clear();
    unconfirmed_.clear();
    blocked_.clear();
    const bool hideFootprints = port_.footprintsInvisible();
    const bool twoThreads = std::thread::hardware_concurrency() >= 2;
    std::optional<ToWrite> toWrite;
    ahead_.reset();
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        const SaveTarget& target = targets_[i];
        SheetBytes now = readTarget(i);
        const bool aside = twoThreads && now.bytes.size() >= kPlannedAside;
        const bool inParts = aside && editing_.hasParts(now.bytes);
        auto plan = [&, now = std::move(now)]() mutable {
            return PlanFile(target, std::move(now), doc_.fieldNames(), hideFootprints, editing_,
                            aside);
        };
        FilePlan planned;
        if (aside) {
            planned = planAside(std::move(plan), inParts, toWrite, i + 1);
        } else {
            writeTemporary(toWrite);
            planned = plan();
        }
        // Also for a file that keeps its bytes: an edit that found no block is not saved.
        reportUnknown(i, planned);
        if (!planned.rewrite()) continue;
        rewritten_.push_back(planned.fileName);
        if (const std::string cannot = CannotSaveText(planned); !cannot.empty()) {
            blocked_ += (blocked_.empty() ? "" : "\n") + cannot;
            continue;
        }
        if (planned.changedOnDisk && confirmed_[i] != planned.stamp) {
            unconfirmed_.emplace_back(i, planned.stamp);
            continue;
        }
        if (!blocked_.empty() || !unconfirmed_.empty()) continue;  // no swaps this round
        toWrite = ToWrite{i, std::move(planned)};
    }
    writeTemporary(toWrite);
    return blocked_.empty() && unconfirmed_.empty();
}

// Plans a file on a second thread while the file before it is written. A plan made in parts
// is helped with first, while its parts are to be had; the write and the next read then run
// beside the rest of the plan, which one thread makes.
FilePlan Saver::planAside(std::function<FilePlan()> plan, bool inParts,
                          std::optional<ToWrite>& toWrite, std::size_t nextTarget) {
    if (!planner_.joinable()) {
        try {
            planner_ = std::thread(&Saver::runPlanner, this);
        } catch (const std::system_error&) {  // no thread to be had: planned here
            writeTemporary(toWrite);
            return plan();
        }
    }
    std::size_t taken = 0;  // edits whose parts were all taken before this one
    {
        std::lock_guard lock(editing_.mutex());
        job_ = std::move(plan);
        planDone_ = false;
        taken = editing_.partsTaken();
    }
    editing_.changed().notify_all();
    // Also when the write fails: the plan reads bytes and a target that live only as long
    // as the round.
    struct WaitForPlan {
        Saver& saver;
        ~WaitForPlan() {
            std::unique_lock lock(saver.editing_.mutex());
            saver.editing_.changed().wait(lock, [this] { return saver.planDone_; });
        }
    } waitForPlan{*this};
    if (inParts) {
        std::unique_lock lock(editing_.mutex());
        for (;;) {
            editing_.changed().wait(lock, [&] {
                return planDone_ || editing_.open() || editing_.partsTaken() != taken;
            });
            if (planDone_ || editing_.partsTaken() != taken) break;
            editing_.help(lock);
        }
    }
    writeTemporary(toWrite);
    readAhead(nextTarget);
    std::unique_lock lock(editing_.mutex());
    editing_.changed().wait(lock, [this] { return planDone_; });
    if (planFault_) std::rethrow_exception(std::exchange(planFault_, nullptr));
    FilePlan planned = std::move(*planned_);
    planned_.reset();
    return planned;
}

// The planning thread: one plan after another, until the save ends.
void Saver::runPlanner() {
    std::unique_lock lock(editing_.mutex());
    for (;;) {
        editing_.changed().wait(lock, [this] { return stopPlanner_ || job_; });
        if (stopPlanner_) return;
        std::function<FilePlan()> job = std::move(job_);
        job_ = nullptr;
        lock.unlock();
        std::optional<FilePlan> planned;
        std::exception_ptr fault;
        try {
            planned = job();
        } catch (...) {
            fault = std::current_exception();
        }
        job = nullptr;  // the file's bytes, if the plan did not take them
        lock.lock();
        planned_ = std::move(planned);
        planFault_ = fault;
        planDone_ = true;
        editing_.changed().notify_all();
    }
}

Saver::~Saver() {
    if (!planner_.joinable()) return;
    {
        std::lock_guard lock(editing_.mutex());
        stopPlanner_ = true;
    }
    editing_.changed().notify_all();
    planner_.join();
}

// The bytes of a file to plan: those read ahead for it, or read now. A read ahead that
// failed fails here, so that the round reports, asks and writes in the same order either way.
SheetBytes Saver::readTarget(std::size_t target) {
    std::optional<ReadAhead> ahead = std::move(ahead_);
    ahead_.reset();
    if (!ahead || ahead->target != target) return ReadSheetFile(fs_, targets_[target].fileName);
    if (ahead->fault) std::rethrow_exception(ahead->fault);
    return std::move(*ahead->bytes);
}

// Reads the file after the one being planned, on this thread while the plan runs on the
// other one.
void Saver::readAhead(std::size_t target) {
    if (target >= targets_.size()) return;
    ReadAhead& ahead = ahead_.emplace(ReadAhead{target, std::nullopt, nullptr});
    try {
        ahead.bytes = ReadSheetFile(fs_, targets_[target].fileName);
    } catch (...) {
        ahead.fault = std::current_exception();
    }
}

// The new content of a planned file into its temporary file, now that the plans before it
// allow the swaps.
void Saver::writeTemporary(std::optional<ToWrite>& toWrite) {
    if (!toWrite) return;
    const FilePlan& plan = toWrite->plan;
    auto file = std::make_unique<ReplacementFile>(fs_, plan.path);
    file->write(plan.copy.bytes);
    file->closeWritten(plan.mode);
    pending_.push_back({plan.fileName,
                        std::move(file),
                        targets_[toWrite->target].sheets,
                        plan.id,
                        plan.stamp,
                        {}});
    toWrite.reset();
}

// Blocks without a record are reported once, and again only when a later read of the file
// finds others.
void Saver::reportUnknown(std::size_t target, const FilePlan& plan) {
    const std::vector<std::string>& unknown = plan.copy.unknownReferences;
    if (reported_[target] == unknown) return;
    if (reported_[target] || !unknown.empty())
        for (const std::string& ref : unknown)
            port_.message(kComponentNotFound + ref, kSaverTitle, kFlagsOk);
    reported_[target] = unknown;
}

bool Saver::confirm(bool again) const {
    std::string text = again ? kChangedAgainQuestion : kChangedOnDiskQuestion;
    for (const auto& [target, stamp] : unconfirmed_) text += targets_[target].fileName + "\n";
    text += kChangedOnDiskAsk;
    return port_.message(text, kSaverTitle, kFlagsYesNoDefaultNo) == kAnswerYes;
}

void Saver::finishAll() {
    for (Pending& p : pending_) p.written = p.file->sync();
}

// True when no file to replace was changed or replaced since it was read for its plan.
bool Saver::untouchedSinceRead() const {
    for (const Pending& p : pending_) {
        struct stat st {};
        if (fs_.stat(p.file->target(), st) != 0)
            throw IoError::fromErrno("Cannot open", p.fileName, errno);
        const FileStamp now = FileStamp::of(st, p.read.hash);
        if (!(FileIdentity{st.st_dev, st.st_ino} == p.readId) || !(now == p.read)) return false;
    }
    return true;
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

SaveResult SaveSchematics(Document& doc, UserPort& port, FileLayer& fs, SheetEditing& editing) {
    return Saver(doc, port, fs, editing).run();
}

}  // namespace zelvane
