// The balance weights dialog: one weight multiplier per indicator, chosen from a list, and the switch
// of the automatic weight adjustment. OK puts the multipliers into the model and into the run-time
// values the next preparation reads.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "shell/name_value_list_box.h"

class QCheckBox;
class QPlainTextEdit;
class PlacementModel;

class CBalanceWeightsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBalanceWeightsDlg(PlacementModel& model, QWidget* parent = nullptr);
    ~CBalanceWeightsDlg() override;

    void OnResetWeights();
    void OnAutoAdjustClicked();
    void accept() override;

    CNameValueListBox* WeightList() const { return m_weightList; }
    QCheckBox* AutoAdjustBox() const { return m_autoAdjust; }

private:
    PlacementModel& m_model;
    std::vector<std::unique_ptr<PropertyRow>> m_rows;
    CNameValueListBox* m_weightList = nullptr;
    QCheckBox* m_autoAdjust = nullptr;
};

// Runs the dialog modally over the model.
void RunBalanceWeightsDialog(PlacementModel& model);
