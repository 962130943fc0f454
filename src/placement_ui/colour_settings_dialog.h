// The colour settings dialog: the three highlight colours of the statistics table (summary columns,
// smallest class, largest class), each with a sample, a reset and a choose button. OK stores them.
#pragma once

#include <QDialog>
#include <functional>

#include "shell/colorref.h"

class QLabel;

class CColorSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CColorSettingsDlg(QWidget* parent = nullptr);

    COLORREF m_clrMinCell;
    COLORREF m_clrMaxCell;
    COLORREF m_clrSummary;

    void OnResetSummaryColor();
    void OnResetMinColor();
    void OnResetMaxColor();
    void OnChooseSummaryColor();
    void OnChooseMinColor();
    void OnChooseMaxColor();
    // Stores the three colours and closes with OK.
    void accept() override;

    // The colour chooser: takes the initial colour, returns true with the chosen one. Tests replace it.
    std::function<bool(COLORREF& colour)> m_chooseColour;

private:
    void ShowSamples();
    void Choose(COLORREF& colour);

    QLabel* m_samples[3] = {nullptr, nullptr, nullptr};
};
