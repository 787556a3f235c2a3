/*
 * Stands in for the user in tests: expectations queue up, and each message box takes the front
 * one, is compared with it and gets its scripted answer. Mismatches are non-fatal GoogleTest
 * failures, so the calling code runs on.
 */
#include "FakeUserPort.h"

#include <gtest/gtest.h>

namespace zelvane::test {

void FakeUserPort::expect(std::string text, std::string t, int flags, int answer,
                          std::function<void()> meanwhile) {
    expected_.push_back(
        {{std::move(text), std::move(t), flags, answer}, false, std::move(meanwhile)});
}

void FakeUserPort::expectPrefix(std::string prefix, std::string t, int flags, int answer) {
    expected_.push_back({{std::move(prefix), std::move(t), flags, answer}, true, {}});
}

FakeUserPort::~FakeUserPort() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected message box was not shown: " << e.box.text;
}

int FakeUserPort::message(const std::string& text, const std::string& t, int flags) {
    // The record is made before any check, so unexpected boxes appear too; its answer stays 0
    // whatever is returned.
    shown.push_back({text, t, flags, 0});
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected message box: [" << t << "] " << text;
        return 0;
    }
    // Taken off the queue before meanwhile runs, so that callback can itself add expectations or
    // show another box.
    Expected e = expected_.front();
    expected_.pop_front();
    if (e.prefix)
        EXPECT_EQ(text.substr(0, e.box.text.size()), e.box.text);
    else
        EXPECT_EQ(text, e.box.text);
    EXPECT_EQ(t, e.box.title);
    EXPECT_EQ(flags, e.box.flags);
    if (e.meanwhile) e.meanwhile();
    return e.box.answer;
}

void FakeUserPort::takeTitle(const std::string& t, const std::string& absolutePath) {
    title = t;
    fileLabel = "(" + absolutePath + ")";
    red = false;
    black = true;
}

}  // namespace zelvane::test
