// A report list of one column that keeps nothing per row: it asks its owner for a row's text when the row
// is painted, so that a list of millions of rows costs only the rows in view. One whole row at a time can
// be selected, by a click or with Up, Down, Page Up, Page Down, Home and End; a double click reports the
// row under the mouse. The vertical scroll bar moves by whole rows, so any int count of rows scrolls.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <functional>

class QHeaderView;
class QStandardItemModel;

class CVirtualReportList : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The text of a row, 0 <= row < the row count.
    using RowText = std::function<QString(int row)>;

    explicit CVirtualReportList(QWidget* parent = nullptr);
    ~CVirtualReportList() override;

    // The column's title and its width in pixels.
    void SetColumn(const QString& title, int width);
    QString ColumnTitle() const;
    int ColumnWidth() const;
    QHeaderView* Header() const { return m_header; }

    // Lists count rows whose texts textOf gives; nothing is selected and the first row is at the top.
    void SetRows(int count, RowText textOf);
    int RowCount() const { return m_count; }
    // The text of a row; empty outside the list.
    QString RowTextAt(int row) const;
    int RowHeight() const;

    // The selected row, -1 when none.
    int SelectedRow() const { return m_selected; }
    // Selects a row and scrolls it into view; a row outside the list selects none.
    void SelectRow(int row);
    // Scrolls as little as it takes to show the whole row.
    void EnsureVisible(int row);
    // The row at the top of the view.
    int TopRow() const;
    // The rows that fit whole in the view (at least one).
    int RowsPerPage() const;
    // The row under a point of the viewport; -1 outside every row.
    int RowAt(const QPoint& point) const;
    // Where a row is painted in the viewport.
    QRect RowRect(int row) const;

signals:
    // A double click with the left button; row is -1 outside every row.
    void rowDoubleClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Places the header above the rows and sets the scroll bars' ranges for the rows and the column.
    void UpdateGeometries();

    QStandardItemModel* m_title;
    QHeaderView* m_header;
    int m_count = 0;
    RowText m_textOf;
    int m_selected = -1;
};
