#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "FileLayer.h"
#include "SaveTargets.h"
#include "SexprTree.h"
#include "SheetFileRead.h"

namespace zelvane {

// A .kicad_sch file read in pieces and parsed in parts (CutSexprFile) by the thread that
// needs its tree, while another thread that would otherwise wait for that thread takes
// pieces and parts too (help()). The parts are joined when they meet; otherwise, or on a
// fault, the file is parsed whole, so the tree and any message are those of a whole parse.
// The first part is the parsing thread's own; the parts taken after it pass over the placed
// power symbols it found.
//
// The waiting thread's state and this class's share one mutex and condition variable, so
// that it can wait for either its own condition or a part to take.
class SexprSharedParse {
  public:
    // A file is parsed in parts of about this size (CutSexprFile).
    static constexpr std::size_t kPartBytes = 64 * 1024;

    SexprSharedParse(std::mutex& mutex, std::condition_variable& changed)
        : mutex_(mutex), changed_(changed) {}

    // As ReadSheetFile; call it without holding the mutex, one file at a time.
    SheetBytes read(FileLayer& fs, const std::string& fileName, FileText buffer);
    // As SexprParser::parse of a schematic: the tree in `own`, its items also in the nodes
    // of `helper`, which the parts taken by help() are parsed with. Call it without holding
    // the mutex; one file at a time.
    const SexprNode* parse(std::string_view text, SexprParser& own, SexprParser& helper,
                           std::string& error, std::size_t& errorLine);

    // With the mutex held: a piece or a part waits for a thread to take it.
    bool open() const {
        return (reading_ && nextPiece_ < reading_->pieces()) || (parts_ && next_ < parts_->size());
    }
    // With the mutex held: how many parses have had all their parts taken (or had none),
    // so that a helper can tell when no more parts of a parse will open.
    std::size_t partsTaken() const { return partsTaken_; }
    // With the mutex held by `lock`: reads the next piece or parses the next part, unlocking
    // meanwhile; false when none is open. One thread at a time helps: the parts it takes
    // share one parser.
    bool help(std::unique_lock<std::mutex>& lock);

  private:
    void waitForHelper(std::unique_lock<std::mutex>& lock);

    std::mutex& mutex_;
    std::condition_variable& changed_;
    SheetFileRead* reading_ = nullptr;  // the file being read
    std::size_t nextPiece_ = 0;         // its next piece nobody reads yet
    std::string_view text_;
    std::vector<SexprParser::Part>* parts_ = nullptr;
    std::size_t next_ = 0;     // the next part nobody parses yet
    std::size_t helping_ = 0;  // pieces read and parts parsed by help()
    std::size_t partsTaken_ = 0;
    SexprParser* helper_ = nullptr;
    const SexprNameSet* power_ = nullptr;  // found by the first part, once parsed
};

}  // namespace zelvane
