#include "shell/result_list_model.h"

#include "platform/ui/qt_text.h"

using platform::FromQString;
using platform::ToQString;

CResultListModel::CResultListModel(CResultTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
    m_table.AddObserver(this);
}

CResultListModel::~CResultListModel() {
    m_table.RemoveObserver(this);
}

int CResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.GetItemCount();
}

int CResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.GetColumnCount();
}

QVariant CResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return ToQString(m_table.GetItemText(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) {
        const int format = m_table.GetColumnFormat(index.column());
        const Qt::Alignment h = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant CResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return ToQString(m_table.GetColumnTitle(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

void CResultListModel::OnTableAboutToReset() {
    beginResetModel();
}
void CResultListModel::OnTableReset() {
    endResetModel();
    emit columnLayoutChanged();
    emit extendedStyleChanged();
}
void CResultListModel::OnColumnsAboutToInsert(int first, int last) {
    beginInsertColumns(QModelIndex(), first, last);
}
void CResultListModel::OnColumnsInserted() {
    endInsertColumns();
    emit columnLayoutChanged();
}
void CResultListModel::OnColumnsAboutToRemove(int first, int last) {
    beginRemoveColumns(QModelIndex(), first, last);
}
void CResultListModel::OnColumnsRemoved() {
    endRemoveColumns();
    emit columnLayoutChanged();
}
void CResultListModel::OnRowsAboutToInsert(int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
}
void CResultListModel::OnRowsInserted() {
    endInsertRows();
}
void CResultListModel::OnRowsAboutToRemove(int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
}
void CResultListModel::OnRowsRemoved() {
    endRemoveRows();
}
void CResultListModel::OnCellChanged(int row, int column) {
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}
void CResultListModel::OnColumnChanged(int column) {
    emit headerDataChanged(Qt::Horizontal, column, column);
    emit columnLayoutChanged();
}
void CResultListModel::OnItemStateChanged(int row) {
    emit itemStateChanged(row);
}
void CResultListModel::OnExtendedStyleChanged() {
    emit extendedStyleChanged();
}
void CResultListModel::OnEnsureVisible(int row) {
    emit ensureVisibleRequested(row);
}
void CResultListModel::OnFocusRequested() {
    emit focusRequested();
}
