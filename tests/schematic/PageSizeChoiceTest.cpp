#include "PageSizeChoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelvane {
namespace {

using std::chrono::microseconds;
constexpr std::size_t kBlock = PageSizeChoice::kTryBytes;

// Populates `blocks` blocks of `blockBytes`, each part at the cost per huge page's worth its
// kind has on this "host"; returns the parts' kinds, 'H' for huge pages and 's' for 4 KiB
// pages (upper case for a part of one huge page's worth or less, lower case for a larger one
// when `marked`), with a space between blocks.
std::string Populate(PageSizeChoice& choice, int blocks, microseconds huge, microseconds small,
                     std::size_t blockBytes = kBlock, bool marked = false) {
    std::string kinds;
    for (int i = 0; i < blocks; ++i) {
        if (marked && i > 0) kinds += ' ';
        for (std::size_t left = blockBytes; left > 0;) {
            const PageSizeChoice::Part part = choice.next(left);
            const bool large = marked && part.bytes > kBlock;
            kinds += part.huge ? (large ? 'h' : 'H') : (large ? 'x' : 's');
            const auto per = part.huge ? huge : small;
            choice.populated(part, per * static_cast<long>(part.bytes / kBlock));
            left -= part.bytes;
        }
    }
    return kinds;
}

// Blocks of one huge page: huge pages first, 4 KiB pages second, then the cheaper kind but
// for tries of the other on the 16th part, then on the 32nd after it, the 64th, ... while
// the other stays dearer.
std::string Expected(int blocks, char cheaper) {
    const char other = cheaper == 'H' ? 's' : 'H';
    std::string kinds = "Hs";
    unsigned since = 0, every = PageSizeChoice::kRetryEvery;
    for (int block = 3; block <= blocks; ++block) {
        if (++since >= every) {
            kinds += other;
            since = 0;
            every = std::min(2 * every, PageSizeChoice::kLongestRetry);
        } else {
            kinds += cheaper;
        }
    }
    return kinds;
}

TEST(PageSizeChoice, TakesTheKindThatCostLessAndTriesTheOtherAgainLessAndLessOften) {
    struct Case {
        const char* host;
        microseconds huge, small;
        char cheaper;
    };
    const Case cases[] = {
        // A page fault is dear: one per 2 MiB wins.
        {"faults dear", microseconds(300), microseconds(4000), 'H'},
        // Memory given back to the host is dear, and huge pages come from it.
        {"first touch dear", microseconds(20000), microseconds(600), 's'},
        // About even: huge pages, which also spare page-table walks later.
        {"about even", microseconds(700), microseconds(450), 'H'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        PageSizeChoice choice;
        EXPECT_EQ(Populate(choice, 120, c.huge, c.small), Expected(120, c.cheaper));
    }
}

// A large block spends one huge page's worth on each try, and the rest on the kind chosen
// after it: the first block tries both kinds, a later try takes the first part of its block.
TEST(PageSizeChoice, ATryTakesOneHugePageOfALargeBlock) {
    PageSizeChoice choice;
    const std::string kinds =
        Populate(choice, 18, microseconds(20000), microseconds(600), 6 * kBlock, true);
    std::string expected = "Hsx";
    for (int block = 2; block <= 18; ++block) expected += block == 16 ? " Hx" : " x";
    EXPECT_EQ(kinds, expected);
}

// Huge pages go one at a time: when the cheap ones run out within a block (those freed a
// moment ago), the rest of the block goes to 4 KiB pages at once.
TEST(PageSizeChoice, LeavesHugePagesWithinABlockWhenTheyTurnDear) {
    PageSizeChoice choice;
    std::string kinds;
    int hugePages = 0;
    for (std::size_t left = 8 * kBlock; left > 0;) {
        const PageSizeChoice::Part part = choice.next(left);
        kinds += part.huge ? 'H' : part.bytes > kBlock ? 'x' : 's';
        const bool cheap = part.huge && ++hugePages <= 3;
        const auto cost = part.huge ? microseconds(cheap ? 300 : 20000) : microseconds(600);
        choice.populated(part, cost * static_cast<long>((part.bytes + kBlock - 1) / kBlock));
        left -= part.bytes;
    }
    // Tries of both, two cheap huge pages, the first dear one, then 4 KiB pages.
    EXPECT_EQ(kinds, "HsHHHx");
}

TEST(PageSizeChoice, FollowsACostThatChanges) {
    PageSizeChoice choice;
    Populate(choice, 20, microseconds(20000), microseconds(600));
    // Huge pages now cost little (the host backs that memory again): the next try of huge
    // pages finds it, and they are taken from then on but for the tries of 4 KiB pages,
    // the first of them as soon as after the first try.
    const std::string later = Populate(choice, 60, microseconds(200), microseconds(600));
    const std::size_t firstHuge = later.find('H');
    ASSERT_LT(firstHuge, 2 * PageSizeChoice::kRetryEvery);
    const std::string after = later.substr(firstHuge + 1);
    EXPECT_EQ(after.find('s'), PageSizeChoice::kRetryEvery - 1) << later;
    EXPECT_EQ(after.substr(0, PageSizeChoice::kRetryEvery - 1),
              std::string(PageSizeChoice::kRetryEvery - 1, 'H'));
}

TEST(PageSizeChoice, AnEmptyPartTellsNothing) {
    PageSizeChoice choice;
    PageSizeChoice::Part part = choice.next(kBlock);
    EXPECT_TRUE(part.huge);
    part.bytes = 0;
    choice.populated(part, microseconds(100000));
    EXPECT_TRUE(choice.next(kBlock).huge);  // still unmeasured: huge pages first
}

}  // namespace
}  // namespace zelvane
