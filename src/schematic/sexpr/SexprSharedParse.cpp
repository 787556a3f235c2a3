/*
 * Splits the reading and the parsing of one file between the thread that owns the job and a thread
 * that waits for its result. The owner publishes the job under the mutex, then both sides claim
 * pieces or parts by raising a shared counter and do the work itself unlocked. The owner withdraws
 * the job and returns only once no helper is still at work, since the job's data lives on its
 * stack.
 */
#include "SexprSharedParse.h"

#include "SpinThenWait.h"

namespace zelvane {

SheetBytes SexprSharedParse::read(FileLayer& fs, const std::string& fileName, FileText buffer) {
    SheetFileRead file(fs, fileName, std::move(buffer));
    if (file.pieces() > 1) {
        std::unique_lock lock(mutex_);
        reading_ = &file;
        nextPiece_ = 0;
        changed_.notify_all();
        while (nextPiece_ < file.pieces()) {
            // Claimed under the lock, so no piece is read twice: with 3 pieces, one thread may
            // take 0 and 2, the other 1.
            const std::size_t piece = nextPiece_++;
            lock.unlock();
            file.readPieces(piece, 1);
            lock.lock();
        }
        reading_ = nullptr;
        // A helper may still be reading its last piece into `file`, which finish() needs complete.
        waitForHelper(lock);
    } else if (file.pieces() == 1) {
        file.readPieces(0, 1);
    }
    return file.finish();
}

void SexprSharedParse::waitForHelper(std::unique_lock<std::mutex>& lock) {
    SpinThenWait(lock, changed_, [this] { return helping_ == 0; });
}

const SexprNode* SexprSharedParse::parse(std::string_view text, SexprParser& own,
                                         SexprParser& helper, std::string& error,
                                         std::size_t& errorLine) {
    std::vector<SexprParser::Part> parts = CutSexprFile(text, kPartBytes);
    if (parts.size() > 1) {
        own.startParts();
        helper.startParts();
        std::unique_lock lock(mutex_);
        text_ = text;
        parts_ = &parts;
        // Part 0 is the owner's, so helpers start at 1.
        next_ = 1;
        helper_ = &helper;
        power_ = nullptr;
        changed_.notify_all();
        // The first part here, while the helper may take others; the power symbols it finds
        // let the parts taken after it pass over placed power symbols.
        lock.unlock();
        own.parsePart(text, parts.front());
        lock.lock();
        power_ = own.powerSymbols();
        while (open()) {
            SexprParser::Part& part = parts[next_++];
            part.power = power_;
            lock.unlock();
            own.parsePart(text, part);
            lock.lock();
        }
        ++partsTaken_;
        changed_.notify_all();
        waitForHelper(lock);
        parts_ = nullptr;
        helper_ = nullptr;
        lock.unlock();
        if (const SexprNode* top = own.joinParts(text, parts)) return top;
    } else {
        {
            std::lock_guard lock(mutex_);
            ++partsTaken_;
        }
        changed_.notify_all();
    }
    // Reached for a file in one part, or when the parts do not join: one pass over the whole text
    // then gives the tree, or the error and its line.
    return own.parse(text, error, errorLine, SexprDetail::Schematic);
}

bool SexprSharedParse::help(std::unique_lock<std::mutex>& lock) {
    if (reading_ && nextPiece_ < reading_->pieces()) {
        SheetFileRead& file = *reading_;
        const std::size_t piece = nextPiece_++;
        ++helping_;
        lock.unlock();
        file.readPieces(piece, 1);
        lock.lock();
        --helping_;
        changed_.notify_all();
        return true;
    }
    if (!open()) return false;
    SexprParser::Part& part = (*parts_)[next_++];
    part.power = power_;
    const std::string_view text = text_;
    SexprParser& helper = *helper_;
    // Raised before the lock is released, so that waitForHelper cannot miss this part.
    ++helping_;
    lock.unlock();
    helper.parsePart(text, part);
    lock.lock();
    --helping_;
    changed_.notify_all();
    return true;
}

}  // namespace zelvane
