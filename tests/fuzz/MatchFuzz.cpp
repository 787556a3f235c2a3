// Match against the step-by-step reference matcher.
//
// Input: the pattern up to the first LF, the text after it. Each pair is also tried with
// its bytes folded onto a small alphabet of letters, digits and the three wildcards, where
// the interesting interactions are dense.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Match.h"
#include "ReferenceMatch.h"

namespace {

void Check(const std::string& text, const std::string& pattern) {
    if (zelvane::Match(text, pattern) != zelvane::fuzz::ReferenceMatch(text, pattern)) std::abort();
}

std::string Folded(const std::string& s) {
    static constexpr char kAlphabet[] = "AB12*?#";
    std::string out = s;
    for (char& c : out) c = kAlphabet[static_cast<unsigned char>(c) % (sizeof kAlphabet - 1)];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = input.find('\n');
    const std::string pattern = input.substr(0, lf);
    const std::string text = lf == std::string::npos ? std::string() : input.substr(lf + 1);
    Check(text, pattern);
    Check(Folded(text), Folded(pattern));
    return 0;
}
