#include "placement_ui_test_env.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "platform/module_path.h"
#include "shell/model/result_list.h"
#include "shell/shell_hooks.h"

namespace placement_ui_test {

std::string Cp(const char* utf8) {
    return platform::Utf8ToCodePage(utf8);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RunPython(const std::string& script, const std::string& argument) {
    char pattern[] = "/tmp/veldris_placement_ui_py_XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    WriteBytes(pattern, script);
    const std::string command = std::string("/usr/bin/python3 '") + pattern + "' '" + argument + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    std::remove(pattern);
    return output;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void PlacementUiTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldris_placement_ui_XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
    platform::SetModulePathForTesting(m_folder + "/veldris");
    ResetConfigStoreForTesting();
    ResetRuntimeValuesForTesting();
    ClearResultList(GetResultList());
    thePlacementModel.ResetModel();
    thePlacementModel.m_nProgramState = 0;
    thePlacementModel.m_nHasResult = 0;
    thePlacementModel.SetSegmentDialogRunner({});
    messages = new platform::ScopedMessageRecorder;
    GetShellHooks() = ShellHooks{};
    ExchangeUi& ui = GetExchangeUi();
    ui = ExchangeUi{};
    ui.saveFileDialog = [this](void*, const std::string&, const std::string&, const std::string&) {
        return saveAnswer;
    };
}

void PlacementUiTest::TearDown() {
    delete messages;
    messages = nullptr;
    GetShellHooks() = ShellHooks{};
    GetExchangeUi() = ExchangeUi{};
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string PlacementUiTest::CopyFixture(const std::string& name) const {
    const std::string target = Path(name);
    std::filesystem::copy_file(std::string(VELDRIS_FIXTURES_DIR) + "/placement_ui/" + name, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

void PlacementUiTest::LoadList(const std::string& fixture) {
    ASSERT_EQ(ReadTextList(CopyFixture(fixture)), 0);
}

} // namespace placement_ui_test
