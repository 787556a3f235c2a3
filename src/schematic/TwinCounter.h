#pragma once

#include <string_view>

#include "Document.h"
#include "TextKeyTable.h"

namespace zelvane {

// Numbers the contents of one read of a file that share an identity text (a legacy block's
// time stamp, a symbol's uuid): the first gets Twin 0, the next 1, and so on, in the order
// they are counted. Only copies made without a new identity have twins.
class TwinCounter {
  public:
    // Forgets the contents counted, for the next file.
    void clear() { last_.clear(); }
    // `identity` is likely to be the next one counted: its place in the table is fetched.
    void expect(std::string_view identity) const { last_.prefetch(identity); }
    // Sets comp.Twin from the contents of `doc` counted before it with the same Stamp.
    void count(const Document& doc, TKComponent& comp);

  private:
    TextKeyTable last_;  // per identity text, the Serial of the last content counted with it
};

}  // namespace zelvane
