/*
 * Per-test set-up for the exchange tests. SetUp gives each test a fresh program folder, a message
 * recorder reachable through messages, and ExchangeUi hooks that record into ui. TearDown undoes
 * all of this in reverse and resets the module path, the config store and the runtime values.
 */
#include "exchange_test_env.h"

#include <filesystem>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "fresh_program.h"
#include "placement/placement_model.h"
#include "platform/module_path.h"

namespace exchange_test {

std::string Fixture(const std::string& name) {
    return std::string(VELDRIS_FIXTURES_DIR) + "/exchange/" + name;
}

void ExchangeTest::SetUp() {
    // The returned folder is the one TearDown removes and that Path() builds on.
    m_folder = test_program::StartFreshProgram("veldris_exchange");
    // m_recorder owns the recorder and messages only aliases it, so tests read messages while
    // TearDown deletes through m_recorder.
    m_recorder = new platform::ScopedMessageRecorder;
    messages = m_recorder;

    ExchangeUi& hooks = GetExchangeUi();
    // The hooks are reset before being set, so no hook left by an earlier test stays active.
    hooks = ExchangeUi{};
    hooks.setReading = [this](bool reading) { ui.reading = reading; };
    hooks.startProgress = [this](int total, bool textList) {
        ++ui.progressStarts;
        ui.progressTotal = total;
        ui.progressOfTextList = textList;
    };
    hooks.rowProgress = [this](int row) { ui.progressRows.push_back(row); };
    hooks.endProgress = [this] { ++ui.progressEnds; };
    // The sheet answer defaults to -1 unless a test sets ui.sheetAnswer first.
    hooks.chooseSheet = [this](const CTextList& names) {
        ui.sheetNames = names;
        return ui.sheetAnswer;
    };
    hooks.showSkippedRows = [this](const CSkippedRows& rows) {
        ui.skipped = rows;
        for (int i = 0; i < rows.GetSize(); ++i) {
            ui.skippedRows.Add(rows.RowAt(i));
            ui.skippedTexts.Add(rows.TextAt(i));
        }
    };
    hooks.runSettingFlow = [this] { ++ui.settingFlows; };
    hooks.setClipboardText = [this](const std::string& text) {
        // With clipboardWorks false, the text is dropped and the hook reports failure.
        if (ui.clipboardWorks)
            ui.clipboard = text;
        return ui.clipboardWorks;
    };
    hooks.saveFileDialog = [this](void*, const std::string& proposed, const std::string& filter,
                                  const std::string&) {
        ui.proposedName = proposed;
        ui.saveFilter = filter;
        return ui.saveAnswer;
    };
}

void ExchangeTest::TearDown() {
    // Every hook captures this, so the hooks are cleared before the fixture goes away.
    GetExchangeUi() = ExchangeUi{};
    delete m_recorder;
    m_recorder = nullptr;
    messages = nullptr;
    platform::SetModulePathForTesting("");
    ResetConfigStoreForTesting();
    ResetRuntimeValuesForTesting();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string ExchangeTest::CopyFixture(const std::string& name) const {
    const std::string target = Path(name);
    std::filesystem::copy_file(Fixture(name), target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

std::vector<std::string> ExchangeTest::MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& request : messages->Messages())
        texts.push_back(request.text);
    return texts;
}

} // namespace exchange_test
