#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

TEST(ModulePathTest, RealPathIsThisTestProgram) {
    std::string path = GetModuleFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("platform_tests"), std::string::npos);
}

TEST(ModulePathTest, TestingSeamReplacesAndRestoresThePath) {
    std::string real = GetModuleFilePath();
    SetModulePathForTesting("/tmp/somewhere/veldris");
    EXPECT_EQ(GetModuleFilePath(), "/tmp/somewhere/veldris");
    SetModulePathForTesting("");
    EXPECT_EQ(GetModuleFilePath(), real);
}

// The names come from the system, not from the environment. Each case changes the process's identity, so
// it runs in a child process (a death test) and prints what it found. Both need root, as CI runs.
TEST(ModulePathTest, HostNameIsTheOneTheSystemGives) {
    EXPECT_EXIT(
        {
            setenv("HOSTNAME", "from-the-environment", 1);
            if (unshare(CLONE_NEWUTS) != 0 || sethostname("veldris-test-host", 17) != 0)
                _exit(2);
            std::fprintf(stderr, "host=%s.\n", GetHostName().c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "host=veldris-test-host\\.");
}

TEST(ModulePathTest, UserNameIsTheLoginNameOfTheRunningUser) {
    EXPECT_EXIT(
        {
            setenv("USER", "from-the-environment", 1);
            setenv("LOGNAME", "from-the-environment", 1);
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                _exit(2);
            std::fprintf(stderr, "user=%s.\n", GetLoginUserName().c_str());
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "user=nobody\\.");
}

} // namespace
