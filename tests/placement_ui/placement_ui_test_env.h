// Shared set-up of the placement window tests: a program folder of their own, a fresh model, main
// result list, configuration and run-time store, recorded message boxes, and helpers that act on the
// modal dialog that opens next.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "foundation/number_list.h"
#include "foundation/text_list.h"
#include "platform/message_recorder.h"
#include "test_files.h"

namespace placement_ui_test {

using test_files::Cp;
using test_files::ReadBytes;
using test_files::RunPython;
using test_files::WriteBytes;

// Runs action on the next modal dialog of type T once it is the active modal widget.
template <class T> void WhenModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// Processes events until the condition holds or the time (ms) is up; returns the condition. The bound
// only keeps a fault from hanging the test: a loaded or sanitized build may need far longer than usual.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 120000);

// Fills the main result list with one name column (code-page names); a name whose flag is false is in a
// row that takes no part. The students of the other rows are in classes 7 and 8 by turns.
void FillNames(const std::vector<std::pair<std::string, bool>>& names);

class PlacementUiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    // Copies a fixture of tests/fixtures/placement_ui into the program folder.
    std::string CopyFixture(const std::string& name) const;
    // Reads a fixture list into the model and the main result list (the Setting flow is not run).
    void LoadList(const std::string& fixture);
    // The header texts and first non-numeric rows of the loaded list's data columns, as the Setting flow
    // hands them to the settings dialog.
    void LoadedColumns(CTextList& headers, CItemList& nonNumericRows) const;
    // Loads students.csv and prepares a placement into classes 1 to 3 of 20 students each, balancing the
    // three subjects.
    void PrepareThreeClasses();

    std::string m_folder;
    platform::ScopedMessageRecorder* messages = nullptr;
    std::string saveAnswer;
};

} // namespace placement_ui_test
