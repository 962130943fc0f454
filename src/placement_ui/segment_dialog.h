// The score-segment dialog: the thresholds of the score segments, chosen from presets, edited in the
// segment list or picked from the list of all total scores. Every change recounts the students of each
// segment; OK writes the segments into the model, or switches segment balancing off when fewer than two
// segments remain.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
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
    // A click on a row of the segment list: its threshold is edited in place.
    void OnClickSegmentList(int row);
    // A threshold edited in the segment list (row, new text): refused with a message unless it is empty
    // or a number, else taken and recounted.
    void OnEndLabelEdit(int row, const std::string& text);
    // A double click on a row of the all-scores list.
    void OnDblclkAllScores(int row);
    void accept() override;

    CCellListCtrl& AllScores() const { return *m_allScores; }
    CCellListCtrl& Segments() const { return *m_segments; }
    QComboBox* Presets() const { return m_presets; }

private:
    void MarkRow(int row, const std::string& label);
    // The list's editor has closed over a cell (Enter, a click elsewhere, the focus leaving it).
    void OnEndLabelEditSegmentList(int row, int column);
    // Closes an open threshold edit as leaving the editor does; false when its text was refused.
    bool FinishLabelEdit();

    PlacementModel& m_model;
    std::vector<int> m_studentOrder;
    CCellListCtrl* m_allScores = nullptr;
    CCellListCtrl* m_segments = nullptr;
    QComboBox* m_presets = nullptr;
    std::string m_strEditText; // the threshold text before the open edit
    bool m_bEditRefused = false;
};

// Runs the dialog over the model (installed as the model's segment-dialog runner).
void RunScoreSegmentDialog(PlacementModel& model);
