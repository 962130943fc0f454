// The placement window: starts and stops the optimiser, shows the per-class statistics while it works,
// and leads to the result export, the statistics export and the small settings dialogs. The optimiser
// steps run on worker threads; everything they report reaches the window as queued calls on the UI
// thread, and the window cannot be closed while a chain of steps is alive.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "placement/hand_over_queue.h"
#include "placement/placement_view.h"
#include "placement_ui/statistics_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class CCellListCtrl;
class CLabelProgressCtrl;
class PlacementModel;
class PlacementRunController;

class CPlacementDlg : public QDialog, public PlacementView {
    Q_OBJECT
public:
    explicit CPlacementDlg(QWidget* parent = nullptr, PlacementModel* model = nullptr);
    ~CPlacementDlg() override;

    // PlacementView: called on the UI thread.
    void SetProgressText(const std::string& text) override;
    void SetCaption(const std::string& text) override;
    void RefreshTable() override;
    void SetRunningState(bool running) override;

    void FillBalanceTable();
    void LayoutControls();

    // Button handlers.
    void OnStart();
    void OnStop();
    void OnQuickModeCheck();
    void OnExportResultBtn();
    void OnCopyResultBtn();
    void OnWeightsBtn();
    void OnColorsBtn();
    void OnSameNameBtn();
    void ExportStatistics();
    void OnTimer();

    // The quick-mode configuration key of the model's student and class counts.
    std::string QuickModeKey() const;
    // Reads the three colours from the configuration.
    void ReadColours();

    bool IsRunning() const { return m_bRunning; }
    // True while a chain of optimiser steps is alive (the window refuses to close).
    bool IsChainAlive() const;
    CCellListCtrl& StatisticsTable() const { return *m_listStatistics; }
    CLabelProgressCtrl& ProgressBar() const { return *m_progressBar; }
    const StatisticsColours& Colours() const { return m_colours; }
    QPushButton* Button(int id) const;
    QCheckBox* QuickModeBox() const { return m_quickMode; }
    PlacementModel& Model() const { return m_model; }
    PlacementRunController& RunController() const { return *m_controller; }

    bool m_bShowObjective = false;

    // Esc, Exit and the close box: closes only while no chain of steps is alive.
    void reject() override;
    // Enter never closes the window.
    void accept() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    // Runs the calls the step threads handed over, in the order they were handed over.
    void RunPostedTasks();

private:
    void RunWithRedrawOff();
    // The smallest size at which the bottom row's controls (in either running state) stand side by side.
    QSize MinimumSizeForTheBottomRow() const;

    PlacementModel& m_model;
    // Calls handed over by the step threads: queued here and run on this window's thread, so every
    // hand-over is ordered by a lock of our own (Qt's event queue only wakes the window up).
    HandOverQueue m_posted;
    StatisticsColours m_colours;
    bool m_bRunning = false;
    int m_firstSegmentRow = 0;
    std::unique_ptr<PlacementRunController> m_controller;

    CCellListCtrl* m_listHidden = nullptr;
    CCellListCtrl* m_listSegments = nullptr;
    CCellListCtrl* m_listStatistics = nullptr;
    CLabelProgressCtrl* m_progressBar = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QCheckBox* m_quickMode = nullptr;
    QPushButton* m_exportResult = nullptr;
    QPushButton* m_copyResult = nullptr;
    QPushButton* m_weights = nullptr;
    QPushButton* m_sameName = nullptr;
    QPushButton* m_exportStats = nullptr;
    QPushButton* m_colourSettings = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_exportNotice = nullptr;
    QComboBox* m_hiddenCombo = nullptr;
};
