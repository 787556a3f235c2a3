#include "PageSizeChoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace zelvane {
namespace {

using std::chrono::microseconds;
constexpr std::size_t kBlock = PageSizeChoice::kTryBytes;

// The cost of populating one huge page's worth of the kind given, the how-manieth huge page
// (counted from 1) when huge.
using Costs = std::function<microseconds(bool huge, int hugePage)>;

Costs Fixed(microseconds huge, microseconds small) {
    return [=](bool h, int) { return h ? huge : small; };
}

// Populates `blocks` blocks of `blockBytes`; returns the parts' kinds, 'H' for huge pages
// and 's' for 4 KiB pages, 'x' for 4 KiB pages on more than one huge page's worth, with a
// space between blocks when `spaced`.
std::string Populate(PageSizeChoice& choice, int blocks, const Costs& costs,
                     std::size_t blockBytes = kBlock, bool spaced = false) {
    std::string kinds;
    int hugePages = 0;
    for (int i = 0; i < blocks; ++i) {
        if (spaced && i > 0) kinds += ' ';
        for (std::size_t left = blockBytes; left > 0;) {
            const PageSizeChoice::Part part = choice.next(left);
            kinds += part.huge ? 'H' : part.bytes > kBlock ? 'x' : 's';
            const long units = static_cast<long>((part.bytes + kBlock - 1) / kBlock);
            choice.populated(part, costs(part.huge, part.huge ? ++hugePages : 0) * units);
            left -= part.bytes;
        }
    }
    return kinds;
}

// Blocks of one huge page where 4 KiB pages cost enough to try huge pages: 4 KiB pages
// first, huge pages second, then the cheaper kind but for tries of the other on the 16th
// part, then on the 32nd after it, the 64th, ... while the other stays dearer.
std::string Expected(int blocks, char cheaper) {
    const char other = cheaper == 'H' ? 's' : 'H';
    std::string kinds = "sH";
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

// Costs per huge page's worth: 4 KiB pages at 2 ms or 1.2 ms per MiB are worth trying huge
// pages against; at 0.3 ms per MiB they are not.
TEST(PageSizeChoice, TakesTheKindThatCostLessAndTriesTheOtherAgainLessAndLessOften) {
    struct Case {
        const char* host;
        microseconds huge, small;
        std::string expected;
    };
    const Case cases[] = {
        // A page fault is dear: one per 2 MiB wins.
        {"faults dear", microseconds(300), microseconds(4000), Expected(120, 'H')},
        // About even: huge pages, which also spare page-table walks later.
        {"about even", microseconds(2500), microseconds(2400), Expected(120, 'H')},
        // Huge pages dear, 4 KiB pages not cheap enough to leave huge pages untried.
        {"huge pages dear", microseconds(20000), microseconds(2400), Expected(120, 's')},
        // 4 KiB pages cheap: huge pages are not tried at all.
        {"4 KiB pages cheap", microseconds(20000), microseconds(600), std::string(120, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        PageSizeChoice choice;
        EXPECT_EQ(Populate(choice, 120, Fixed(c.huge, c.small)), c.expected);
    }
}

// A large block spends one huge page's worth on each try, and the rest on the kind chosen
// after it: the first block tries both kinds, a later try takes the first part of its block.
TEST(PageSizeChoice, ATryTakesOneHugePageOfALargeBlock) {
    PageSizeChoice choice;
    const std::string kinds =
        Populate(choice, 18, Fixed(microseconds(20000), microseconds(2400)), 6 * kBlock, true);
    std::string expected = "sHx";
    for (int block = 2; block <= 18; ++block) expected += block == 16 ? " Hx" : " x";
    EXPECT_EQ(kinds, expected);
}

// Huge pages go one at a time: when the cheap ones run out within a block (those freed a
// moment ago), the rest of the block goes to 4 KiB pages at once.
TEST(PageSizeChoice, LeavesHugePagesWithinABlockWhenTheyTurnDear) {
    PageSizeChoice choice;
    const Costs costs = [](bool huge, int page) {
        return huge ? microseconds(page <= 3 ? 300 : 20000) : microseconds(2400);
    };
    // The tries of both, two more cheap huge pages, the first dear one, then 4 KiB pages.
    EXPECT_EQ(Populate(choice, 1, costs, 8 * kBlock), "sHHHHx");
}

TEST(PageSizeChoice, FollowsACostThatChanges) {
    PageSizeChoice choice;
    Populate(choice, 20, Fixed(microseconds(20000), microseconds(2400)));
    // Huge pages now cost little (the host backs that memory again): the next try of huge
    // pages finds it, and they are taken from then on but for the tries of 4 KiB pages,
    // the first of them as soon as after the first try.
    const std::string later = Populate(choice, 60, Fixed(microseconds(200), microseconds(2400)));
    const std::size_t firstHuge = later.find('H');
    ASSERT_LT(firstHuge, 2 * PageSizeChoice::kRetryEvery);
    const std::string after = later.substr(firstHuge + 1);
    EXPECT_EQ(after.find('s'), PageSizeChoice::kRetryEvery - 1) << later;
    EXPECT_EQ(after.substr(0, PageSizeChoice::kRetryEvery - 1),
              std::string(PageSizeChoice::kRetryEvery - 1, 'H'));
}

// 4 KiB pages cheap at first, dear later (their cheap memory used up): huge pages are
// tried from then on.
TEST(PageSizeChoice, TriesHugePagesOnceSmallOnesTurnDear) {
    PageSizeChoice choice;
    EXPECT_EQ(Populate(choice, 10, Fixed(microseconds(300), microseconds(600))),
              std::string(10, 's'));
    const std::string later = Populate(choice, 10, Fixed(microseconds(300), microseconds(8000)));
    EXPECT_NE(later.find('H'), std::string::npos) << later;
    EXPECT_EQ(later.back(), 'H') << later;
}

TEST(PageSizeChoice, AnEmptyPartTellsNothing) {
    PageSizeChoice choice;
    PageSizeChoice::Part part = choice.next(kBlock);
    EXPECT_FALSE(part.huge);
    EXPECT_TRUE(part.tried);
    part.bytes = 0;
    choice.populated(part, microseconds(100000));
    EXPECT_TRUE(choice.next(kBlock).tried);  // still unmeasured
}

}  // namespace
}  // namespace zelvane
