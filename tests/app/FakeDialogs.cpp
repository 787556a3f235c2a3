/*
 * Plays the user for the window's dialogs. The expect functions append to a queue; the dialog
 * functions pass what they were given to next(), which compares it with the front entry and hands
 * back the scripted answer. Entries still queued at destruction are reported as failures.
 */
#include "FakeDialogs.h"

#include <gtest/gtest.h>

namespace zelvane::test {

void FakeDialogs::expect(std::string text, std::string title, int flags, int answer) {
    expected_.push_back({{"message", std::move(text), std::move(title), flags}, false, answer, {}});
}

void FakeDialogs::expectPrefix(std::string prefix, std::string title, int flags, int answer) {
    expected_.push_back(
        {{"message", std::move(prefix), std::move(title), flags}, true, answer, {}});
}

void FakeDialogs::expectError(std::string prefix) {
    expected_.push_back({{"error", std::move(prefix), "", 0}, true, 0, {}});
}

void FakeDialogs::expectOpen(std::optional<std::string> fileName) {
    expected_.push_back({{"open", "", "", 0}, false, 0, std::move(fileName)});
}

void FakeDialogs::expectText(std::string label, std::optional<std::string> text) {
    expected_.push_back({{"text", std::move(label), "", 0}, false, 0, std::move(text)});
}

FakeDialogs::~FakeDialogs() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected " << e.box.kind << " was not shown: " << e.box.text;
}

// Checks `box` against the next expected one; nullptr when it was not expected.
const FakeDialogs::Expected* FakeDialogs::next(const Shown& box) {
    shown.push_back(box);
    // The hook runs before the front entry is taken, so a second box opened from inside it would
    // be compared with the entry meant for this one.
    if (whileShown) whileShown(box);
    // An unexpected kind leaves the entry queued, and the caller gets 0 or nothing as its answer.
    // A wrong text, title or flags also fails the test, but uses up the entry and still gives its
    // answer.
    if (expected_.empty() || expected_.front().box.kind != box.kind) {
        ADD_FAILURE() << "unexpected " << box.kind << ": [" << box.title << "] " << box.text;
        return nullptr;
    }
    // A copy is kept because pop_front() destroys the entry. The returned pointer holds good until
    // the next matching box overwrites it.
    current_ = expected_.front();
    expected_.pop_front();
    const Shown& want = current_.box;
    if (current_.prefix)
        EXPECT_EQ(box.text.substr(0, want.text.size()), want.text);
    else
        EXPECT_EQ(box.text, want.text);
    EXPECT_EQ(box.title, want.title);
    EXPECT_EQ(box.flags, want.flags);
    return &current_;
}

int FakeDialogs::message(const std::string& text, const std::string& title, int flags) {
    const Expected* e = next({"message", text, title, flags});
    return e ? e->answer : 0;
}

void FakeDialogs::errorReport(const std::string& text) {
    next({"error", text, "", 0});
}

std::optional<std::string> FakeDialogs::chooseOpenFile() {
    const Expected* e = next({"open", "", "", 0});
    return e ? e->fileName : std::nullopt;
}

std::optional<std::string> FakeDialogs::askText(const std::string& label, const std::string&) {
    const Expected* e = next({"text", label, "", 0});
    return e ? e->fileName : std::nullopt;
}

}  // namespace zelvane::test
