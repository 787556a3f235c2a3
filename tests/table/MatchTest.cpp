/*
 * Checks a wildcard matcher and a text filter with tables of worked cases, then compares the
 * filter with a plain search on random texts. The two answer in opposite ways: Match takes text
 * and pattern and returns true for a match, while Filter takes filter and field and returns true
 * when the field is excluded.
 */
#include <gtest/gtest.h>

#include <random>

#include "Filter.h"
#include "Match.h"

using namespace zelvane;

// A # takes all the digits it can and gives none back, so #5 fails on 125 and #? fails on 12. The
// character after a star is literal: *? matches A? but not AB. A failed try after a star resumes
// at the character that broke it, so *AAB misses AAAB: the third A breaks the first try and only
// AB is left.
TEST(Match, FollowsThePatternRules) {
    struct Case {
        const char* pattern;
        std::string text;
        bool match;
    } cases[] = {
        {"C#", "C1", true},        {"C#", "C12", true},      {"C#", "C", false},
        {"C#", "IC3", false},      {"C#", "C1A", false},     {"C#*", "C1A", true},
        {"#", "", false},          {"#?", "A", true},        {"#5", "125", false},
        {"R??", "R12", true},      {"R??", "R1", false},     {"*", "", true},
        {"C*", "C", true},         {"A**", "A", false},      {"A**", "AB", false},
        {"*K", "4K7", false},      {"*K*", "4K7", true},     {"*AB", "AAB", true},
        {"*AAB", "AAAB", false},   {"*110", "1110", false},  {"*#", "R1", false},
        {"*?", "AB", false},       {"*?", "A?", true},       {"#", "#", true},
        {"10?F", "10\xC2\xB5" "F", false},                   {"10??F", "10\xC2\xB5" "F", true},
        {"", "", true},            {"", "A", false},
        // further cases worked from the rules
        {"*", "ANYTHING", true},   {"A*B", "AXXB", true},    {"A*B", "AXXBC", false},
        {"A*B*", "AXXBC", true},   {"*B", "ABAB", true},     {"#", "123", true},
        {"#?", "12", false},        {"R#K", "R10K", true},    {"R#K", "RK", true},
        {"?", "", false},          {"**", "*", true},        {"A*#", "AB#", true},
        {"*A", "BBA", true},       {"*AB", "ABAB", true},    {"*ABC", "ABABC", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Match(c.text, c.pattern), c.match) << "pattern " << c.pattern << " text " << c.text;
}

TEST(Filter, EmptyPassesSubstringFoldsAsciiWildcardsMatchTheWholeField) {
    struct Case {
        const char* filt;
        std::string where;
        bool excluded;
    } cases[] = {
        {"", "", false},        {"", "anything", false}, {"k", "4k7", false},
        {"k", "10K", false},    {"k", "100n", true},     {"c#", "C12", false},
        {"c#", "IC3", true},    {"c", "IC3", false},     {" ", "a b", false},
        {" ", "ab", true},      {"x", "", true},         {"*", "", false},
        {"root", "<root>", false},
        {"\xC3\xA9", "\xC3\x89", true},  // é does not find É
        {"r?", "R1", false},    {"R?", "r1", false},     {"10\xC2\xB5", "10\xC2\xB5" "F", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter(c.filt, c.where), c.excluded) << "filter '" << c.filt << "' field '" << c.where << "'";
}

// The substring test takes shortcuts (it looks for a byte of the filter that folding leaves
// alone); on random filters and fields it must still agree with folding both and searching.
TEST(Filter, SubstringTestAgreesWithFoldingBothSidesAndSearching) {
    // The fixed seed draws the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    const std::string bytes = "aA0_kK1\xC3\xA9 -";
    auto text = [&](std::size_t maxLen) {
        std::string s(rng() % (maxLen + 1), ' ');
        for (char& c : s) c = bytes[rng() % bytes.size()];
        return s;
    };
    auto fold = [](std::string s) {
        for (char& c : s) c = UpperAscii(c);
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string filt = text(4), where = text(12);
        if (filt.empty()) continue;
        // Excluded means not found, hence the comparison with npos.
        const bool expected = fold(where).find(fold(filt)) == std::string::npos;
        ASSERT_EQ(Filter(filt, where), expected) << "filter '" << filt << "' field '" << where << "'";
    }
}
