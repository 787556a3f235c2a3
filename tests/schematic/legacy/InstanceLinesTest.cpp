// The words of unit lines as the loader takes them, blanks and missing words included.
#include <gtest/gtest.h>

#include "InstanceLines.h"

using namespace zelvane;

TEST(InstanceLines, AUnitLineGivesItsUnitAndTimeStamp) {
    struct Case {
        std::string_view line;
        std::uint32_t unit;
        std::string_view stamp;
    } cases[] = {
        {"U 1 1 5A1B2C3D", 1, "5A1B2C3D"},
        {"U 2 1 5A1B2C3D", 2, "5A1B2C3D"},
        {"U  3\t1 \t ABC  ", 3, "ABC"},  // any run of spaces and tabs parts the words
        {"U 4 2 A B", 4, "A"},           // the third word only
        {"U 1 1", 1, ""},                // no time stamp
        {"U ", 1, ""},                   // no word at all
        {"U x 1 S", 1, "S"},             // an unreadable unit reads as 1
        {"U 0 1 S", 1, "S"},             // so does unit 0
        {"U 1234567 1 S", 1, "S"},       // and a number of more than six digits
        {"U 999999 1 S", 999999, "S"},
        {"U 1 1 S\r", 1, "S\r"},  // a lone CR is part of the word, as before
    };
    for (const Case& c : cases) {
        const UnitLine unit = ParseUnitLine(c.line);
        EXPECT_EQ(unit.unit, c.unit) << c.line;
        EXPECT_EQ(unit.stamp, c.stamp) << c.line;
    }
    EXPECT_EQ(SheetLineStamp("U 5C8A1B2C"), "5C8A1B2C");
    EXPECT_EQ(SheetLineStamp("U \t5C8A1B2C extra"), "5C8A1B2C");
}
