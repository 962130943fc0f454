#include "platform/process.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

// Waits up to two minutes for what `done` tells: a limit that only a hang reaches.
template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 12000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Without wait the call returns while the program still runs: the program ends only once the test has
// created "go" after the call returned (it gives up after two minutes or more, which a start that waits
// would make it do). The pid returned is the program's own, and the ended program is reaped (no zombie
// stays).
TEST(ProcessTest, WithoutWaitReturnsWhileTheProgramRuns) {
    TempFolder temp;
    const std::string script =
        "cd \"$0\" || exit 1; i=0; while [ ! -e go ] && [ $i -lt 12000 ]; do sleep 0.01; i=$((i+1)); done; "
        "if [ -e go ]; then echo \"$$ released\" > done.tmp; else echo \"$$ gave up\" > done.tmp; fi; "
        "mv done.tmp done";
    const int pid = StartProcess({"/bin/sh", "-c", script, temp.Dir()}, false);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(std::filesystem::exists(temp.Path("done"))) << "the call waited for the program";
    temp.Write("go", "");
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(temp.Path("done")); }));
    EXPECT_EQ(temp.Read("done"), std::to_string(pid) + " released\n");
    const std::string entry = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(entry); })) << "the program was not reaped";
}

} // namespace
