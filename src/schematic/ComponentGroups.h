#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Document.h"
#include "TextKeyTable.h"
#include "UserPort.h"

namespace zelvane {

// True for a reference that KiCad has numbered: not empty and without "?" ("R?" and
// "DD??" are placeholders that many blocks share).
bool IsAnnotated(std::string_view reference);

// Works out, while a hierarchy is read, which contents stand for one component as KiCad
// builds it, and puts each such set into one edit group of the document at the end: every
// use of a block (a sheet file that several sheets use), and every block of the hierarchy
// with the same instance reference and the same library part (the units of one part, in
// one file or in several). Two different parts never share a group, whatever reference
// they carry: the first time a reference turns up with a second part, the log says so. A
// reference that is not annotated yet ("C?") stands for its own block only.
class ComponentGroups {
  public:
    ComponentGroups(Document& doc, UserPort& port) : doc_(doc), port_(port) {}

    // A content just made (contents are made in Serial order).
    void made(const TKComponent& comp) { sameAs_.push_back(comp.Serial); }
    // `comp` is a later use of the block first read as `firstSerial`.
    void sameBlock(const TKComponent& comp, std::uint32_t firstSerial) {
        unite(comp.Serial, firstSerial);
    }
    // `reference` is likely to be the reference of the next named() content.
    void expect(std::string_view reference) const { references_.prefetch(reference); }
    // `comp`'s reference and part are final.
    void named(const TKComponent& comp);
    // The same for each of `comps` in turn; each lookup of a reference is a read from a
    // large table, which is started a few contents ahead.
    void namedInTurn(const std::vector<PKComponent>& comps);
    // Forms the document's edit groups.
    void formGroups();

  private:
    // For a reference read with more than one library part (rare): the first content of
    // each part after the first.
    struct OtherParts {
        std::vector<std::uint32_t> firsts;
    };

    void unite(std::uint32_t a, std::uint32_t b);
    std::uint32_t groupRoot(std::uint32_t serial);

    Document& doc_;
    UserPort& port_;
    // Per Serial: a content of the same component, leading to the group's first (union-find).
    std::vector<std::uint32_t> sameAs_;
    // Per annotated reference: the first content read with it, whose record gives the
    // reference's text and its first part.
    TextKeyTable references_;
    // By the Serial of a reference's first content.
    std::unordered_map<std::uint32_t, OtherParts> otherParts_;
};

}  // namespace zelvane
