// The score-segment dialog: the thresholds of the score segments, chosen from presets, edited in the
// segment list or picked from the list of all total scores. Every change recounts the students of each
// segment; OK writes the segments into the model, or switches segment balancing off when fewer than two
// segments remain.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QTableWidgetItem;
class CCellListCtrl;
class PlacementModel;

// True for a non-empty text of the digits 0-9 and at most one ".".
bool IsNumericText(const std::string& text);

class CScoreSegmentDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScoreSegmentDlg(PlacementModel& model, QWidget* parent = nullptr);

    void OnInitDialog();
    int exec() override;
    void OnApplyPreset();
    // Rebuilds the segment list from its threshold texts; false when a text is not a number.
    bool RecountSegments();
    // A threshold edited in the segment list (row, new text).
    void OnEndLabelEdit(int row, const std::string& text);
    // A double click on a row of the all-scores list.
    void OnDblclkAllScores(int row);
    void accept() override;

    CCellListCtrl& AllScores() const { return *m_allScores; }
    CCellListCtrl& Segments() const { return *m_segments; }
    QComboBox* Presets() const { return m_presets; }

private:
    void MarkRow(int row, const std::string& label);
    void OnSegmentItemChanged(QTableWidgetItem* item);
    void SetSegmentText(int row, int column, const std::string& text);

    PlacementModel& m_model;
    std::vector<int> m_studentOrder;
    CCellListCtrl* m_allScores = nullptr;
    CCellListCtrl* m_segments = nullptr;
    QComboBox* m_presets = nullptr;
    bool m_filling = false;
    std::vector<std::string> m_editTexts;
};

// Runs the dialog over the model (installed as the model's segment-dialog runner).
void RunScoreSegmentDialog(PlacementModel& model);
