#include "fresh_program.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "platform/module_path.h"
#include "shell/model/result_list.h"

namespace test_program {

std::string StartFreshProgram(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    const std::string folder = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::SetModulePathForTesting(folder + "/veldris");
    ResetConfigStoreForTesting();
    ResetRuntimeValuesForTesting();
    ClearResultList(GetResultList());
    thePlacementModel.ResetModel();
    thePlacementModel.m_nProgramState = 0;
    thePlacementModel.m_nHasResult = 0;
    return folder;
}

} // namespace test_program
