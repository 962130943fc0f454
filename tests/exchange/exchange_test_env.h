// Shared set-up of the exchange tests: a program folder of its own, a fresh loaded-list state, recorded
// message boxes and stand-ins for the windows around the readers and writers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_ui.h"
#include "placed_students.h"
#include "platform/message_recorder.h"
#include "test_files.h"

namespace exchange_test {

// The path of a fixture of tests/fixtures/exchange.
std::string Fixture(const std::string& name);
using test_files::Cp;
using test_files::ReadBytes;
using test_files::RunPython;
using test_files::WriteBytes;
using test_placement::PlaceEveryStudent;

// What the stand-in windows saw.
struct UiLog {
    int progressStarts = 0;
    int progressTotal = 0;
    bool progressOfTextList = false;
    int progressEnds = 0;
    std::vector<int> progressRows;
    bool reading = false;
    int settingFlows = 0;
    // The record the dialog got, and its rows and report texts one by one.
    CSkippedRows skipped;
    CItemList skippedRows;
    CTextList skippedTexts;
    CTextList sheetNames;
    int sheetAnswer = -1;
    std::string clipboard;
    bool clipboardWorks = true;
    std::string saveAnswer;
    std::string proposedName;
    std::string saveFilter;
};

// Each test gets an empty program folder, an empty main result list, a reset placement model and run-time
// store, a message recorder and the stand-in windows logging into ui.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A path inside the program folder.
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // Copies a fixture into the program folder and gives its path there.
    std::string CopyFixture(const std::string& name) const;
    // The texts of every recorded message box.
    std::vector<std::string> MessageTexts() const;

    std::string m_folder;
    UiLog ui;
    platform::ScopedMessageRecorder* messages = nullptr;

private:
    platform::ScopedMessageRecorder* m_recorder = nullptr;
};

} // namespace exchange_test
