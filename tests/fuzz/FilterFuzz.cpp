// The filter test against the naive one (upper-cased copies, then a substring search or the
// reference matcher), both through Filter and through one CompiledFilter reused for many
// fields, as a table refresh uses it.
//
// Input: the filter text up to the first LF, then one field per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Filter.h"
#include "ReferenceMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = input.find('\n');
    const std::string filt = input.substr(0, at);
    const zelvane::CompiledFilter compiled(filt);
    while (at != std::string::npos) {
        const std::size_t next = input.find('\n', at + 1);
        const std::string where =
            input.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const bool expected = zelvane::fuzz::ReferenceFilter(filt, where);
        if (zelvane::Filter(filt, where) != expected) std::abort();
        if (compiled.excludes(where) != expected) std::abort();
        at = next;
    }
    return 0;
}
