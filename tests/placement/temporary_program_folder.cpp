// Every test process runs against a program folder of its own, so that the per-user configuration
// the placement reads and writes starts empty and is thrown away afterwards.
#include "foundation/config_store.h"
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TemporaryProgramFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "placement_tests_XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        platform::SetModulePathForTesting(m_folder + "/veldris");
        ResetConfigStoreForTesting();
    }
    void TearDown() override {
        platform::SetModulePathForTesting("");
        ResetConfigStoreForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TemporaryProgramFolder);

} // namespace
