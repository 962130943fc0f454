#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

TEST(ModulePathTest, UserAndHostNamesComeFromTheSystem) {
    EXPECT_FALSE(GetLoginUserName().empty());
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetHostName(), host);
}

} // namespace
