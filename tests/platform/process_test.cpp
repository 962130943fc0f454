#include "platform/process.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ProcessTest, ArgumentsReachTheProgramUnsplit) {
    TempFolder temp;
    std::string out = temp.Path("out.txt");
    int pid =
        StartProcess({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out, "two words", "", "*"}, true);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(temp.Read("out.txt"), "two words||*|");
}

TEST(ProcessTest, ProgramIsSearchedInPath) {
    TempFolder temp;
    EXPECT_GT(StartProcess({"touch", temp.Path("made")}, true), 0);
    EXPECT_TRUE(std::filesystem::exists(temp.Path("made")));
}

TEST(ProcessTest, AProgramThatCannotStartGivesMinusOne) {
    EXPECT_EQ(StartProcess({"/no/such/program"}, true), -1);
    EXPECT_EQ(StartProcess({"no-such-program-veldris"}, false), -1);
    EXPECT_EQ(StartProcess({}, true), -1);
}

TEST(ProcessTest, WithoutWaitReturnsAtOnce) {
    EXPECT_GT(StartProcess({"/bin/true"}, false), 0);
}

} // namespace
