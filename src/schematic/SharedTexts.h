#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Document.h"
#include "RecordText.h"
#include "TextKeyTable.h"

namespace zelvane {

// Keeps one copy in the document of each distinct text of the kinds that repeat from
// component to component (library part names, footprints): a hierarchy of 200,000
// components has a few hundred of them, and every record that reads one points
// at that copy. Fewer bytes kept is fewer fresh pages, each of which costs more than the
// lookup. Records never write into the bytes they point at (an edit gives the record a
// text of its own), so sharing them is safe.
class SharedTexts {
  public:
    explicit SharedTexts(Document& doc) : doc_(doc) {}

    // A text with the bytes of `text`, pointing at the document's one copy of them.
    RecordText keep(std::string_view text);

  private:
    Document& doc_;
    TextKeyTable table_;                  // Serials here are indices into kept_
    std::vector<std::string_view> kept_;  // the document's copies, in the order first read
};

}  // namespace zelvane
