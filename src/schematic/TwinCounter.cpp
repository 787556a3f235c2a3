/*
 * Numbers repeats of a stamp from the previous content's Twin.
 */
#include "TwinCounter.h"

namespace zelvane {

void TwinCounter::count(const Document& doc, TKComponent& comp) {
    const std::string_view identity = comp.Stamp.view();
    const std::uint32_t last = last_.findOrAdd(identity, comp.Serial, [&doc](std::uint32_t serial) {
        return doc.recordOf(serial)->Stamp.view();
    });
    if (last == comp.Serial) return;
    comp.Twin = doc.recordOf(last)->Twin + 1;
    // Keeps the newest Serial, so a third copy gets 2, not 1 again.
    last_.replace(identity, last, comp.Serial);
}

}  // namespace zelvane
