// Every test process runs against a program folder of its own, so that the configuration files the
// program keeps beside itself start empty, are never shared with test cases running in parallel, and
// are thrown away afterwards.
#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TemporaryProgramFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldris_program_XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        platform::SetModulePathForTesting(m_folder + "/veldris");
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
    }
    void TearDown() override {
        platform::SetModulePathForTesting("");
        ResetConfigStoreForTesting();
        ResetRuntimeValuesForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TemporaryProgramFolder);

} // namespace
