// The main view: the main result list in the main window's client area. It shows GetResultList()
// through a CResultListModel and honours the table's selection, scrolling and focus requests.
#pragma once

#include <QTableView>

#include "foundation/text_list.h"

class CResultListModel;
class CResultTable;

class CVeldrisView : public QTableView {
    Q_OBJECT
public:
    explicit CVeldrisView(CResultTable& table, QWidget* parent = nullptr);
    ~CVeldrisView() override;

    CResultTable& Table() const;
    CResultListModel* ResultModel() const { return m_model; }

    // The operations the readers call on the main result list.
    void ClearResultList();
    void SetupResultColumns(const CTextList& headerNames);
    void AppendResultRow(const CTextList& cells);
    // Largest and smallest positive class number of the locked-class column of the loaded list.
    void GetClassNumberRange(int& maxClass, int& minClass);

private:
    void ApplyColumnLayout();
    void ApplyExtendedStyle();
    void SyncRowState(int row);
    void OnViewSelectionChanged();

    CResultListModel* m_model;
    bool m_syncing = false;
};
