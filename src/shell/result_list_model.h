// The Qt item model over a CResultTable: one row per table row, one column per table column, the column
// titles as horizontal header. View requests of the table (selection, scrolling, focus) come out as
// signals for the view.
#pragma once

#include <QAbstractTableModel>

#include "shell/model/result_table.h"

class CResultListModel : public QAbstractTableModel, private IResultTableObserver {
    Q_OBJECT
public:
    explicit CResultListModel(CResultTable& table, QObject* parent = nullptr);
    ~CResultListModel() override;

    CResultTable& Table() const { return m_table; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void columnLayoutChanged();
    void itemStateChanged(int row);
    void ensureVisibleRequested(int row);
    void focusRequested();
    void extendedStyleChanged();

private:
    void OnTableAboutToReset() override;
    void OnTableReset() override;
    void OnColumnsAboutToInsert(int first, int last) override;
    void OnColumnsInserted() override;
    void OnColumnsAboutToRemove(int first, int last) override;
    void OnColumnsRemoved() override;
    void OnRowsAboutToInsert(int first, int last) override;
    void OnRowsInserted() override;
    void OnRowsAboutToRemove(int first, int last) override;
    void OnRowsRemoved() override;
    void OnCellChanged(int row, int column) override;
    void OnColumnChanged(int column) override;
    void OnItemStateChanged(int row) override;
    void OnExtendedStyleChanged() override;
    void OnEnsureVisible(int row) override;
    void OnFocusRequested() override;

    CResultTable& m_table;
};
