/*
 * Compares the JSON string built from raw bytes with the exact expected text, outer quotes
 * included. Valid UTF-8 must pass through unchanged, while each byte that is not part of a valid
 * sequence gets an escape of its own.
 */
#include "JsonText.h"

#include <gtest/gtest.h>

using namespace zelvane::cli;

TEST(JsonText, EscapesWhatJsonNeedsAndEveryInvalidByte) {
    struct Case {
        std::string bytes;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"R1 10k", "\"R1 10k\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\x01\x7F", "\"\\u0009\\u0001\\u007f\""},
        {"10\xC2\xB5"
         "F \xE2\x82\xAC \xF0\x9F\x94\x8C",
         "\"10\xC2\xB5"
         "F \xE2\x82\xAC \xF0\x9F\x94\x8C\""},
        {"10\xB5"
         "F",
         "\"10\\udcb5F\""},                                        // a Latin-1 byte
        {"\xC2", "\"\\udcc2\""},                                   // cut short at the end
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},                        // overlong
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},             // an encoded surrogate
        {"\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},  // past U+10FFFF
        {"\xE2\x82x", "\"\\udce2\\udc82x\""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendJsonString(out, c.bytes);
        EXPECT_EQ(out, c.json) << testing::PrintToString(c.bytes);
    }
}
