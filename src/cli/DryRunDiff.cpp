#include "DryRunDiff.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "IoError.h"
#include "LineDiff.h"
#include "PosixFileLayer.h"
#include "SchematicSaver.h"

namespace zelvane::cli {

namespace {

constexpr std::string_view kTempSuffix = ".zlvtmp-XXXXXX";

// Reads through the real file system; every file the saver would create is kept in memory
// under the name it would replace, and every rename, link and removal is left undone.
class CapturingFileLayer : public PosixFileLayer {
  public:
    int createTemp(std::string& nameTemplate) override {
        std::string target = nameTemplate;
        if (target.ends_with(kTempSuffix)) target.resize(target.size() - kTempSuffix.size());
        const int fd = kFirstFd + static_cast<int>(open_.size() + written_.size());
        open_[fd] = Capture{std::move(target), {}};
        return fd;
    }
    ssize_t write(int fd, const char* buf, std::size_t size) override {
        auto it = open_.find(fd);
        if (it == open_.end()) return PosixFileLayer::write(fd, buf, size);
        it->second.bytes.append(buf, size);
        return static_cast<ssize_t>(size);
    }
    int fsync(int fd) override { return captured(fd) ? 0 : PosixFileLayer::fsync(fd); }
    int fchmod(int fd, mode_t mode) override {
        return captured(fd) ? 0 : PosixFileLayer::fchmod(fd, mode);
    }
    int close(int fd) override {
        auto it = open_.find(fd);
        if (it == open_.end()) return PosixFileLayer::close(fd);
        written_.emplace_back(std::move(it->second));
        open_.erase(it);
        return 0;
    }
    int link(const std::string&, const std::string&) override { return 0; }
    int rename(const std::string&, const std::string&) override { return 0; }
    int unlink(const std::string&) override { return 0; }

    struct Capture {
        std::string target;
        std::string bytes;
    };
    // In the order the saver finished them.
    std::vector<Capture> written_;

  private:
    static constexpr int kFirstFd = 1 << 20;
    bool captured(int fd) const { return open_.count(fd) != 0; }
    std::map<int, Capture> open_;
};

// Passes the saver's messages on and keeps its log lines and indicator to itself.
class DryRunPort : public UserPort {
  public:
    explicit DryRunPort(UserPort& user) : user_(user) {}
    void log(const std::string&) override {}
    int message(const std::string& text, const std::string& title, int flags) override {
        return user_.message(text, title, flags);
    }
    std::string titleText() const override { return user_.titleText(); }
    void takeTitle(const std::string&, const std::string&) override {}
    bool unsaved() const override { return true; }
    void setUnsaved(bool) override {}
    bool footprintsInvisible() const override { return user_.footprintsInvisible(); }

  private:
    UserPort& user_;
};

std::string ReadAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw IoError::fromErrno("Cannot open", name, errno);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

}  // namespace

std::string DryRunDiff(Document& doc, UserPort& port) {
    CapturingFileLayer fs;
    DryRunPort quiet(port);
    SaveSchematics(doc, quiet, fs);
    std::string diff;
    for (const CapturingFileLayer::Capture& c : fs.written_)
        diff += UnifiedDiff(c.target, ReadAll(c.target), c.bytes);
    return diff;
}

}  // namespace zelvane::cli
