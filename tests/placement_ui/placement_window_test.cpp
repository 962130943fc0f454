// The placement window over a prepared placement: the close guard while a chain of steps runs, Stop,
// Enter, the quick-mode setting per list size, the colour and weight dialogs refilling the table, and a
// step that runs out of memory.
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "foundation/config_store.h"
#include "foundation/runtime_store.h"
#include "foundation/text_store/foundation.h"
#include "foundation/translation.h"
#include "placement/placement_model.h"
#include "placement/run_controller.h"
#include "placement_ui/colour_settings_dialog.h"
#include "placement_ui/placement_dialog.h"
#include "placement_ui/statistics_table.h"
#include "placement_ui/weights_dialog.h"
#include "placement_ui_test_env.h"
#include "platform/message_box.h"
#include "shell/cell_list_ctrl.h"
#include "shell/label_progress_ctrl.h"

#include <atomic>
#include <new>
#include <thread>
#include <vector>

using namespace placement_ui_test;

namespace {

// The two values near 2.5 fix where the third decimal turns over, and the negative case checks the
// sign side. Whole numbers and zero still get three decimals.
TEST(FormatStatValue, RoundsTowardZeroAfterTheOffsetAndPadsToThreeDecimals) {
    const std::pair<double, const char*> cases[] = {
        {2.4996, "2.500"}, {2.4994, "2.499"}, {-1.2345, "-1.233"},
        {3.0, "3.000"},    {0.0, "0.000"},    {12.5, "12.500"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatStatValue(value), text) << value;
}

// Each test opens its window on a placement already prepared into three classes of 20.
class PlacementWindowTest : public PlacementUiTest {
protected:
    void SetUp() override {
        PlacementUiTest::SetUp();
        PrepareThreeClasses();
    }
};

// The bottom row's buttons hold their texts with the style's button margin on either side, side by side
// without overlapping, Exit at the right edge.
TEST_F(PlacementWindowTest, BottomButtonsHoldTheirTextsWithMargins) {
    CPlacementDlg window;
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 120000));
    // Each inner list holds control ids in left-to-right order. 1014 is fetched as the window's
    // check box rather than through Button. The second and third lists check 1025 and 2 after
    // either the check box or 1004.
    const std::vector<std::vector<int>> rows = {
        {1044, 1045, 1056, 1057, 1064}, {1014, 1025, 2}, {1004, 1025, 2}};
    for (const std::vector<int>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            QWidget* control = row[i] == 1014 ? static_cast<QWidget*>(window.findChild<QCheckBox*>())
                                              : static_cast<QWidget*>(window.Button(row[i]));
            ASSERT_NE(control, nullptr) << row[i];
            EXPECT_GE(control->width(), control->sizeHint().width()) << row[i];
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // The style's margin is read per button, so the check holds for whatever style the
                // run uses.
                const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
                EXPECT_GE(button->width(),
                          button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin)
                    << row[i] << ": the text touches the button's edges";
            }
            if (i > 0) {
                QWidget* previous = window.Button(row[i - 1]);
                if (row[i - 1] == 1014)
                    previous = window.findChild<QCheckBox*>();
                // QRect::right() is x + width - 1, so a strictly greater x means the two controls
                // share no pixel column.
                EXPECT_GT(control->x(), previous->geometry().right()) << row[i];
            }
        }
    }
    // With a width of 900, right() must be 894, which leaves columns 895 to 899 free: 5 pixels.
    EXPECT_EQ(window.Button(2)->geometry().right(), window.width() - 6)
        << "Exit 5 pixels from the right edge";
}

// Shrunk as far as the user can, idle or running, the window shows its table above the bottom row and the
// bottom row's controls side by side inside the window: Stop and the progress bar cover no other button.
TEST_F(PlacementWindowTest, ShrunkWindowKeepsItsBottomRowUsable) {
    CPlacementDlg window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 120000));
    // Resizing after show lets the window's minimum size clamp the request, which is as small as a
    // user can drag it.
    window.resize(300, 200);
    // Running and idle show different controls, so the layout is checked in both states.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "idle");
        window.SetRunningState(running);
        std::vector<QWidget*> shown;
        // Hidden controls are skipped, since their stale geometry may overlap visible ones.
        for (const int id : {1044, 1045, 1056, 1057, 1064, 1004, 1025, 2})
            if (window.Button(id)->isVisible())
                shown.push_back(window.Button(id));
        for (QWidget* control :
             {static_cast<QWidget*>(window.QuickModeBox()), static_cast<QWidget*>(&window.ProgressBar())})
            if (control->isVisible())
                shown.push_back(control);
        const auto name = [](const QWidget* control) {
            const auto* button = qobject_cast<const QAbstractButton*>(control);
            return button ? button->text().toStdString() : std::string(control->metaObject()->className());
        };
        EXPECT_GT(window.StatisticsTable().height(), 0);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(window.rect().contains(shown[i]->geometry()))
                << name(shown[i]) << " outside the window";
            EXPECT_FALSE(shown[i]->geometry().intersects(window.StatisticsTable().geometry()))
                << name(shown[i]);
            // Comparing only with earlier entries checks each pair once.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << name(shown[i]) << " covers " << name(shown[j]);
        }
    }
    window.SetRunningState(false);
}

TEST_F(PlacementWindowTest, RefusesToCloseWhileStepsRunAndStopsOnRequest) {
    CPlacementDlg window;
    window.show();
    window.QuickModeBox()->setChecked(false);
    // This button starts disabled because no run has yet produced a result.
    EXPECT_FALSE(window.Button(1044)->isEnabled()) << "no result yet";
    window.Button(1025)->click();
    // Clicking 1025 starts the chain. The assertions that follow check that 1025 is replaced by
    // 1004 and that 1057 is disabled while it runs.
    ASSERT_TRUE(window.IsChainAlive());
    EXPECT_FALSE(window.Button(1025)->isVisible());
    EXPECT_TRUE(window.Button(1004)->isVisible());
    EXPECT_FALSE(window.Button(1057)->isEnabled());
    // Both the dialog reject and a window close are tried; the visible window after them shows
    // both were refused while the chain lives.
    window.reject();
    window.close();
    EXPECT_TRUE(window.isVisible());
    // Stopping does not finish inside the click, so the test waits for the chain to end before
    // checking the idle controls.
    window.Button(1004)->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.IsChainAlive(); }));
    EXPECT_TRUE(window.Button(1025)->isVisible());
    EXPECT_TRUE(window.Button(1057)->isEnabled());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(window.isVisible()) << "Enter never closes the window";
    // Once idle, reject does close the window, unlike Enter.
    window.reject();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PlacementWindowTest, StopRightAfterStartIsNotLost) {
    CPlacementDlg window;
    window.show();
    // Both clicks come before any events are processed, so the stop request must be kept even if
    // the chain has not yet begun its first step.
    window.Button(1025)->click();
    window.Button(1004)->click();
    EXPECT_TRUE(WaitUntil([&] { return !window.IsChainAlive(); }));
    EXPECT_FALSE(window.IsRunning());
}

TEST_F(PlacementWindowTest, QuickModeIsRememberedPerStudentAndClassCount) {
    {
        CPlacementDlg window;
        EXPECT_FALSE(window.QuickModeBox()->isChecked()) << "60 students in 3 classes: a small list";
        // Clicking the box shows one explanatory message and stores the choice for this student
        // and class count. The next window reads it back as checked.
        window.QuickModeBox()->click();
        EXPECT_EQ(messages->Count(), 1u) << "the explanation";
    }
    CPlacementDlg again;
    EXPECT_TRUE(again.QuickModeBox()->isChecked());
    // 1201 students is a large list, which opens with quick mode checked.
    thePlacementModel.m_nStudentCount = 1201;
    CPlacementDlg larger;
    EXPECT_TRUE(larger.QuickModeBox()->isChecked()) << "a large list starts checked";
    // The global model is put back to the 60 students the fixture prepared.
    thePlacementModel.m_nStudentCount = 60;
}

TEST_F(PlacementWindowTest, TableShowsSizesBalancedAndMarksTheExtremes) {
    CPlacementDlg window;
    const CCellListCtrl& table = window.StatisticsTable();
    // Row 0 holds class sizes: column 1 is their mean, column 4 onward the sizes of classes 1 to
    // 3. Three classes of 20 give the mean "20.000" and the size "20".
    EXPECT_EQ(table.GetItemText(0, 1), "20.000");
    EXPECT_EQ(table.GetItemText(0, 4), "20");
    EXPECT_EQ(table.GetItemText(0, 2), TranslateText("JunHeng")) << "equal class sizes are balanced";
    EXPECT_EQ(table.GetCellBkColor(0, 4), 0xFFFFFFu);
    EXPECT_EQ(table.GetCellBkColor(0, 1), window.Colours().summary);
    // A mean indicator always shows its spread as a number, and its extremes in colour.
    EXPECT_NE(table.GetItemText(3, 2), TranslateText("JunHeng"));
    int marked = 0;
    // Class cells start at column 4. Exactly two of them are coloured, one for each extreme, while
    // the rest keep the white background.
    for (int c = 4; c < table.GetColumnCount(); ++c)
        marked += table.GetCellBkColor(3, c) != 0xFFFFFFu;
    EXPECT_EQ(marked, 2);
}

TEST_F(PlacementWindowTest, ColourDialogWritesOnlyOnOk) {
    {
        CColorSettingsDlg dialog;
        // The hook replaces the colour picker, so no system dialog opens and every choice is
        // 0x123456.
        dialog.m_chooseColour = [](COLORREF& colour) {
            colour = 0x123456;
            return true;
        };
        dialog.OnChooseMinColor();
        // Rejecting after a choice must leave the stored colour at its default, which the next
        // window shows.
        dialog.reject();
    }
    CPlacementDlg unchanged;
    EXPECT_EQ(unchanged.Colours().minCell, 0x99CC99u);
    {
        CColorSettingsDlg dialog;
        dialog.m_chooseColour = [](COLORREF& colour) {
            colour = 0x123456;
            return true;
        };
        dialog.OnChooseMaxColor();
        // Resetting after choosing puts the maximum colour back to its default 0x6666FF, while the
        // minimum chosen afterwards is the one stored on accept.
        dialog.OnResetMaxColor();
        dialog.OnChooseMinColor();
        dialog.accept();
    }
    CPlacementDlg changed;
    EXPECT_EQ(changed.Colours().minCell, 0x123456u);
    EXPECT_EQ(changed.Colours().maxCell, 0x6666FFu);
    // A stored value that does not parse as a number is read as 0, that is black.
    ConfigValue("StatisticsSummaryColour", "not a number", true);
    CPlacementDlg black;
    EXPECT_EQ(black.Colours().summary, 0u);
}

TEST_F(PlacementWindowTest, WeightsDialogSetsMultipliersAndMakesTheCurrentAssignmentTheBest) {
    PlacementModel& model = thePlacementModel;
    const double best = model.m_dBestObjective;
    {
        CBalanceWeightsDlg dialog(model);
        dialog.accept(); // nothing changed
    }
    EXPECT_EQ(model.m_dBestObjective, best);
    // The run-time store holds each indicator's multiplier under its name plus "__Multiplier". The
    // multiplier is written as "1" even when OK changes nothing.
    EXPECT_EQ(RuntimeValue(model.m_indicatorNames.GetAt(1) + "__Multiplier", "", false), "1");
    {
        CBalanceWeightsDlg dialog(model);
        dialog.WeightList()->GetPropertyRow(1)->m_strValue = "1.5";
        dialog.accept();
    }
    EXPECT_EQ(model.m_weightMultipliers[1], 1.5);
    // Accepting a changed weight recomputes the best objective under the new weights and makes the
    // current assignment the best one. Both values therefore come from the same assignment, and
    // exact equality holds.
    EXPECT_EQ(model.m_dBestObjective, model.ComputeObjective()) << "the objective under the new weights";
    EXPECT_EQ(model.m_bestClassOf, model.m_classOf);
    EXPECT_EQ(RuntimeValue(model.m_indicatorNames.GetAt(1) + "__Multiplier", "", false), "1.5");
    {
        CBalanceWeightsDlg dialog(model);
        dialog.OnResetWeights();
        dialog.reject();
    }
    // Reset followed by Cancel must not touch the model.
    EXPECT_EQ(model.m_weightMultipliers[1], 1.5) << "Cancel keeps the multipliers";
}

// Every weight raised after a run stopped at once, far from balanced: a quick-mode Start then runs a
// chain that ends, and the best assignment it restores is one met under the new weights.
TEST_F(PlacementWindowTest, AfterAWeightChangeAQuickChainEnds) {
    PlacementModel& model = thePlacementModel;
    CPlacementDlg window;
    window.show();
    window.QuickModeBox()->setChecked(false);
    // Starting and stopping at once with quick mode off leaves the placement far from balanced
    // before every weight is raised to 20.
    window.Button(1025)->click();
    window.Button(1004)->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.IsChainAlive(); }));
    {
        CBalanceWeightsDlg dialog(model);
        for (int row = 0; row < model.m_nIndicatorCount; ++row)
            dialog.WeightList()->GetPropertyRow(row)->m_strValue = "20";
        dialog.accept();
    }
    window.QuickModeBox()->setChecked(true);
    window.Button(1025)->click();
    const bool ended = WaitUntil([&] { return !window.IsChainAlive(); });
    // A chain that never ends is stopped before the assertion, so the window is not destroyed
    // while its steps still run.
    if (!ended) {
        window.Button(1004)->click();
        WaitUntil([&] { return !window.IsChainAlive(); });
    }
    ASSERT_TRUE(ended) << "the quick passes repeat without end";
    EXPECT_EQ(model.m_classOf, model.m_bestClassOf);
    EXPECT_EQ(model.m_dBestObjective, model.ComputeObjective());
}

// Memory runs out on a thread of a deep step's scans: the window goes idle with the placement as far as
// it got, the out-of-memory message is shown once on the UI thread, and the window can be closed.
TEST_F(PlacementWindowTest, RunningOutOfMemoryInAStepShowsTheMessageAndGoesIdle) {
    PlacementModel& model = thePlacementModel;
    std::vector<std::thread::id> shownOn;
    // The handler records the thread each message box is shown on and answers OK. It captures
    // locals by reference, so the previous handler is restored before any assertion can return
    // early.
    const platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, textstore::kOutOfMemoryMessage);
            shownOn.push_back(std::this_thread::get_id());
            return platform::IDOK;
        });
    // Atomic because the hook is called from worker threads.
    std::atomic<int> scanThreads{0};
    {
        CPlacementDlg window;
        window.show();
        window.QuickModeBox()->setChecked(false);
        window.RunController().SetWorkerThreads(2);
        window.RunController().SetBeforeAllocation([&](int worker) {
            // Counts only calls from worker 1. The first such call sees 0 and goes on, and the
            // second sees 1 and throws, so the counter ends at 2 as checked below.
            if (worker == 1 && scanThreads.fetch_add(1) == 1)
                throw std::bad_alloc();
        });
        window.Button(1025)->click();
        EXPECT_TRUE(WaitUntil([&] { return !window.IsChainAlive(); }));
        EXPECT_EQ(scanThreads.load(), 2) << "the second deep step's scan thread ran out";
        EXPECT_TRUE(window.Button(1025)->isVisible());
        EXPECT_TRUE(window.Button(1044)->isEnabled()) << "the result so far can be exported";
        EXPECT_EQ(model.m_classOf, model.m_bestClassOf);
        // Closing must still work after the failed step.
        window.reject();
        EXPECT_FALSE(window.isVisible());
    }
    platform::SetMessageBoxHandler(previous);
    ASSERT_EQ(shownOn.size(), 1u);
    // The message was shown on the test's own thread, not on the worker that threw.
    EXPECT_EQ(shownOn[0], std::this_thread::get_id());
    EXPECT_EQ(model.m_nProgramState, 3) << "the placement stays prepared";
}

} // namespace
