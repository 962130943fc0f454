/*
 * Provides the shared set-up for the placement UI tests. It gives a polling wait that pumps the Qt
 * event loop, a helper that writes a name table into the global result list and placement model,
 * and the fixture's set-up and tear-down around a fresh program folder, a message recorder and
 * default shell and exchange hooks. Path, CopyFixture, LoadList and PrepareThreeClasses all build
 * on the folder that SetUp creates, so they may only run inside a test. LoadList and
 * PrepareThreeClasses change the global thePlacementModel, which the tests then read directly.
 */
#include "placement_ui_test_env.h"

#include <QElapsedTimer>
#include <QThread>
#include <filesystem>

#include "exchange/exchange_ui.h"
#include "exchange/list_readers.h"
#include "foundation/runtime_store.h"
#include "fresh_program.h"
#include "placement/placement_model.h"
#include "shell/model/result_list.h"
#include "shell/shell_hooks.h"

namespace placement_ui_test {

// The condition is checked before any waiting, so a condition that already holds returns true
// without processing events. The timeout is only looked at after a failed check.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Pumping events lets queued signals and timers reach the objects the condition reads,
        // which a plain sleep would not do. The 1 ms sleep keeps the loop from spinning at full
        // speed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Rows whose flag is true become students: their list index goes into m_studentRows and their
// class value alternates 0, 1 by list position, not by student number. For example, flags true,
// false, true give rows 0 and 2, both with class value 0, and a student count of 2.
void FillNames(const std::vector<std::pair<std::string, bool>>& names) {
    CResultTable& list = GetResultList();
    ClearResultList(list);
    list.InsertColumn(0, "#", 0, 0);
    list.InsertColumn(1, "x", 0, 0);
    list.InsertColumn(2, "name", 0, 75);
    PlacementModel& model = thePlacementModel;
    model.m_nNameColumn = 0;
    model.m_nStudentCount = 0;
    model.m_studentRows.RemoveAll();
    model.m_classOf.clear();
    model.m_classNumbers.RemoveAll();
    model.m_classNumbers.Add(7);
    model.m_classNumbers.Add(8);
    for (std::size_t i = 0; i < names.size(); ++i) {
        AppendResultRow(list, std::vector<std::string>{names[i].second ? "" : "Y", names[i].first});
        if (names[i].second) {
            model.m_studentRows.Add(static_cast<int>(i));
            model.m_classOf.push_back(static_cast<int>(i % 2));
            ++model.m_nStudentCount;
        }
    }
}

void PlacementUiTest::SetUp() {
    m_folder = test_program::StartFreshProgram("veldris_placement_ui");
    thePlacementModel.SetSegmentDialogRunner({});
    // Deleted and reset in TearDown; the tests read their recorded message boxes through it.
    messages = new platform::ScopedMessageRecorder;
    GetShellHooks() = ShellHooks{};
    ExchangeUi& ui = GetExchangeUi();
    ui = ExchangeUi{};
    // The lambda hands back whatever the test has put in saveAnswer when the save dialog is
    // requested. It captures this, which stays valid because TearDown replaces ExchangeUi.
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
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove_all(m_folder, ignored);
}

std::string PlacementUiTest::CopyFixture(const std::string& name) const {
    const std::string target = Path(name);
    // The overwrite flag lets one test copy the same fixture twice without an error.
    std::filesystem::copy_file(std::string(VELDRIS_FIXTURES_DIR) + "/placement_ui/" + name, target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

void PlacementUiTest::LoadList(const std::string& fixture) {
    ASSERT_EQ(ReadTextList(CopyFixture(fixture)), 0);
}

void PlacementUiTest::LoadedColumns(CTextList& headers, CItemList& nonNumericRows) const {
    // Reads the marker at the same index as each name, so m_nonNumericMarkers must be at least as
    // long as m_columnNames.
    for (int i = 0; i < thePlacementModel.m_columnNames.GetSize(); ++i) {
        headers.Add(thePlacementModel.m_columnNames.GetAt(i));
        nonNumericRows.Add(thePlacementModel.m_nonNumericMarkers.GetAt(i));
    }
}

void PlacementUiTest::PrepareThreeClasses() {
    LoadList("students.csv");
    PlacementModel& model = thePlacementModel;
    for (int column : {2, 3, 4})
        model.m_balancedScoreColumns.Add(column);
    model.m_nFirstClass = 1;
    model.m_nLastClass = 3;
    // Three entries, one per class 1 to 3, summing to the 60 students of students.csv.
    RuntimeValue("ClassSizeList", "20,20,20,", true);
    model.PreparePlacement();
    // State 3 is the prepared state the placement window tests start from; LoadList alone leaves
    // state 2.
    ASSERT_EQ(model.m_nProgramState, 3);
}

} // namespace placement_ui_test
