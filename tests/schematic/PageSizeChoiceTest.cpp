#include "PageSizeChoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zelvane {
namespace {

using std::chrono::microseconds;
constexpr std::size_t kBlock = std::size_t{2} << 20;

// Makes `blocks` blocks, each populated at the cost its kind has on this "host"; returns
// the kinds chosen, 'H' for huge pages and 's' for 4 KiB pages.
std::string Populate(PageSizeChoice& choice, int blocks, microseconds huge, microseconds small) {
    std::string kinds;
    for (int i = 0; i < blocks; ++i) {
        const bool h = choice.nextHuge();
        kinds += h ? 'H' : 's';
        choice.populated(h, kBlock, h ? huge : small);
    }
    return kinds;
}

// What `Populate` gives when `cheaper` costs less: huge pages first, 4 KiB pages second,
// then the cheaper kind but for every kRetryEvery-th block, which tries the other.
std::string Expected(int blocks, char cheaper) {
    const char other = cheaper == 'H' ? 's' : 'H';
    std::string kinds = "Hs";
    for (int block = 3; block <= blocks; ++block)
        kinds += block % PageSizeChoice::kRetryEvery == 0 ? other : cheaper;
    return kinds;
}

TEST(PageSizeChoice, TakesTheKindThatCostLessAndTriesTheOtherAgainNowAndThen) {
    struct Case {
        const char* host;
        microseconds huge, small;
        char cheaper;
    };
    const Case cases[] = {
        // A page fault is dear: one per 2 MiB wins.
        {"faults dear", microseconds(300), microseconds(4000), 'H'},
        // Memory given back to the host is dear, and huge pages come from it.
        {"first touch dear", microseconds(6000), microseconds(1500), 's'},
        // About even: huge pages, which also spare page-table walks later.
        {"about even", microseconds(700), microseconds(450), 'H'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        PageSizeChoice choice;
        EXPECT_EQ(Populate(choice, 40, c.huge, c.small), Expected(40, c.cheaper));
    }
}

TEST(PageSizeChoice, FollowsACostThatChanges) {
    PageSizeChoice choice;
    Populate(choice, 20, microseconds(6000), microseconds(1500));
    // Huge pages now cost little (the host backs that memory again): the next try of huge
    // pages finds it, and they are taken from then on but for the tries of 4 KiB pages.
    const std::string later = Populate(choice, 40, microseconds(200), microseconds(1500));
    const std::size_t firstHuge = later.find('H');
    ASSERT_LT(firstHuge, PageSizeChoice::kRetryEvery);
    const std::string after = later.substr(firstHuge + 1);
    EXPECT_EQ(after.find('s'), PageSizeChoice::kRetryEvery - 1) << later;
    EXPECT_EQ(after.substr(0, PageSizeChoice::kRetryEvery - 1),
              std::string(PageSizeChoice::kRetryEvery - 1, 'H'));
}

TEST(PageSizeChoice, AnEmptyBlockTellsNothing) {
    PageSizeChoice choice;
    EXPECT_TRUE(choice.nextHuge());
    choice.populated(true, 0, microseconds(100000));
    EXPECT_TRUE(choice.nextHuge());  // still unmeasured: huge pages first
}

}  // namespace
}  // namespace zelvane
