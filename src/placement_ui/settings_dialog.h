// The placement settings dialog: a summary of the loaded list, the class range, the same-name and the
// missing-score modes, custom class sizes and the role of every data column. OK checks the range,
// saves every setting and hands the chosen column roles back to the Setting flow.
#pragma once

#include <QDialog>
#include <string>

#include "foundation/number_list.h"
#include "foundation/text_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class CCellListCtrl;
class PlacementModel;

class CPlacementSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPlacementSettingsDlg(QWidget* parent = nullptr, PlacementModel* model = nullptr);
    ~CPlacementSettingsDlg() override;

    int m_bAccepted = 0;
    CItemList m_chosenColumns;
    CItemList m_chosenRoles;
    CTextList m_headerNames;
    CItemList m_nonNumericRows;

    // Fills the controls from the inputs and the configuration (run by exec before the dialog shows).
    void OnInitDialog();
    int exec() override;

    void OnOkButton();
    // Checks the range and saves everything: 0, or -1..-4 when a check failed (the dialog stays open).
    int ValidateAndSave();
    void UpdateSummaryText();
    // A class combo changed: the students-per-class count follows.
    void OnClassRangeChanged() { UpdateSummaryText(); }
    void OnSameNameModeChanged();
    void OnFuzzyPinyinBtn();
    void OnSameNameStatsBtn();
    void OnRoleListClick(int row, int column);
    void OnRoleListDblClick(int row, int column);

    // The configuration key part of a header text.
    static std::string MakeColumnKey(const std::string& header);

    QComboBox* FirstClassCombo() const { return m_firstClass; }
    QComboBox* LastClassCombo() const { return m_lastClass; }
    QComboBox* SameNameCombo() const { return m_sameName; }
    QComboBox* MissingScoreCombo() const { return m_missingScore; }
    QCheckBox* ClassSizesBox() const { return m_classSizes; }
    CCellListCtrl& RoleList() const { return *m_roleList; }
    QLabel* SummaryLabel() const { return m_summary; }
    QLabel* RangeNote() const { return m_rangeNote; }
    QLabel* UnusableNote() const { return m_unusableNote; }
    QPushButton* FuzzyButton() const { return m_fuzzy; }

protected:
    void accept() override {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildRoleList();
    void SetFixedRow(int row);
    // Empty item text, white on white, no image; the marker stays.
    void BlankRow(int row);
    // A row of a column that holds a cell which is not a number: first greyed (off radios, warning sign,
    // unusable-row marker, grey row), then given the look that tells why (grey square, the row of that
    // cell, the reason text and the radios of not involved and category on white).
    void SetUnusableGrey(int row);
    void SetUnusableLook(int row, int firstNonNumeric);
    void SetRadios(int row, int chosenColumn, bool unusable);
    void DeselectRow(int row);
    void CollectRoles();
    std::string ColumnRoleKey(const std::string& columnKey) const;
    bool HasTotalColumn() const;

    PlacementModel& m_model;
    std::string m_strSummary;
    bool m_initialised = false;

    QLabel* m_summary = nullptr;
    QComboBox* m_firstClass = nullptr;
    QComboBox* m_lastClass = nullptr;
    QLabel* m_rangeIcon = nullptr;
    QLabel* m_rangeNote = nullptr;
    QComboBox* m_sameName = nullptr;
    QPushButton* m_fuzzy = nullptr;
    QPushButton* m_sameNameStats = nullptr;
    QComboBox* m_missingScore = nullptr;
    QLabel* m_unusableIcon = nullptr;
    QLabel* m_unusableNote = nullptr;
    CCellListCtrl* m_roleList = nullptr;
    QCheckBox* m_classSizes = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
