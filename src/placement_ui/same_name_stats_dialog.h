// The same-name statistics: the students whose names sound alike (fuzzy pinyin, or Cantonese
// romanisation in the Cantonese mode), group by group; in the placement window also with each
// student's current class. In export mode the table is only built and handed over as texts.
#pragma once

#include <QDialog>

#include "foundation/text_list.h"

class CCellListCtrl;
class PlacementModel;

class CSameNameStatsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSameNameStatsDlg(QWidget* parent = nullptr, PlacementModel* model = nullptr);
    ~CSameNameStatsDlg() override;

    int m_nMode = 0;
    bool m_bExportOnly = false;
    CTextList m_exportCells;
    int m_nExportColumns = 0;

    // Builds the table; false when the dialog is not to be shown (no group, or export mode).
    bool OnInitDialog();
    // Builds the table and shows it modally unless there is nothing to show.
    int exec() override;
    // Selects the main-list row that a table row names.
    void OnDblclkList(int row);

    CCellListCtrl& List() const { return *m_list; }

private:
    PlacementModel& m_model;
    CCellListCtrl* m_list = nullptr;
};

// The Same-name statistics command of the main frame: mode 0, no parent.
void ShowSameNameStatsDialog();
