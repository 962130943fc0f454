// The report list control of the dialogs' tables: per-cell text and background colours, typed sorting by
// a click on a column header, a column layout text, row-state flags and an image per cell.
#pragma once

#include <QTableWidget>

class QLineEdit;
#include <memory>
#include <string>
#include <vector>

#include "shell/colorref.h"
#include "shell/model/list_view_constants.h"

// The record every row carries: one text and one background colour per column.
struct ListRowData {
    std::uint32_t m_dwItemData = 0;
    std::vector<COLORREF> m_textColors;
    std::vector<COLORREF> m_bkColors;
    bool m_bChecked = false;
};

class CCellListCtrl : public QTableWidget {
    Q_OBJECT
public:
    // Row-state flags: asked about with CountRows / FindNextRow / DeleteRows, applied with SetRowState.
    enum : unsigned {
        kRowAll = 0x01,
        kRowSelected = 0x02,
        kRowUnselected = 0x04,
        kRowChecked = 0x08,
        kRowUnchecked = 0x10,
        kRowFocused = 0x20,
        kRowUnfocused = 0x40,
    };
    // The colour that stands for the system's window text (text) or window (background) colour.
    static constexpr COLORREF kDefaultColor = 0xFFFFFFFFu;

    explicit CCellListCtrl(QWidget* parent = nullptr);
    ~CCellListCtrl() override;

    // Extended styles: LVS_EX_SUBITEMIMAGES and LVS_EX_FULLROWSELECT are always added (the second one not
    // by SetExtendedStyleNoRowSelect). LVS_EX_GRIDLINES shows the grid, LVS_EX_CHECKBOXES check boxes.
    void SetExtendedStyle(unsigned style);
    void SetExtendedStyleNoRowSelect(unsigned style);
    unsigned GetExtendedStyle() const { return m_extendedStyle; }
    void SetGridLines(bool on);
    // Builds the small image list from a bitmap resource, 16 pixels per image, mask colour transparent.
    bool SetImageList(unsigned bitmapId, COLORREF mask);

    // Columns.
    bool SetColumnSpec(const std::string& spec);
    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = 100,
                     int subItem = -1);
    bool DeleteColumn(int column);
    bool DeleteAllColumns();
    int GetColumnCount() const { return columnCount(); }
    std::string GetColumnHeading(int column) const;
    int GetColumnWidth(int column) const;
    int GetColumnFormat(int column) const;
    // Widens every shown column (wider than 0) to its heading and its cells, so that no text is cut short.
    void FitColumnsToTexts();
    // The width that shows the columns side by side with nothing beside them: the columns, the frame and
    // room for a vertical scroll bar.
    int WidthForColumns() const;

    // Rows and cells.
    int GetItemCount() const { return rowCount(); }
    int InsertRow(int row, const std::string& text);
    bool SetCellText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    void DeleteRow(int row, bool selectNext);
    int DeleteRows(unsigned flags);
    int CountRows(unsigned flags) const;
    int FindNextRow(unsigned flags, int after) const;
    unsigned GetRowState(int row) const;
    bool SetRowState(int row, unsigned flags);
    int SetRowsState(unsigned match, unsigned flags);
    // The list view's own item state (LVIS_SELECTED, LVIS_FOCUSED) and scrolling.
    bool SetItemState(int row, unsigned state, unsigned mask);
    unsigned GetItemState(int row, unsigned mask) const;
    bool EnsureVisible(int row, bool partialOk = false);

    // Colours of a cell, a row (column outside), a column (row outside) or every cell.
    int SetCellTextColor(int row, int column, COLORREF colour, bool redraw);
    int SetCellBkColor(int row, int column, COLORREF colour, bool redraw);
    COLORREF GetCellTextColor(int row, int column) const;
    COLORREF GetCellBkColor(int row, int column) const;
    bool SetCellImage(int row, int column, int image);
    int GetCellImage(int row, int column) const;

    // Sorting by header click while sortable.
    bool SetSortable(bool on);
    bool IsSortable() const;
    void SortByColumn(int column, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    // Rows whose text in the sort column equals the separator stay in place; the blocks between them
    // are sorted each on its own. An empty separator (the default) makes the whole list one block.
    void SetSeparator(const std::string& separator) { m_strSeparator = separator; }
    bool IsSortAscending() const { return m_bSortAscending; }

    // In-place editing of a cell (off unless switched on): a first click selects a row, a second click on
    // it edits the clicked cell. Tab, Enter, Escape, Up and Down end or move the edit.
    void SetEditable(bool on) { m_bEditable = on; }
    bool BeginCellEdit(int row, int column);
    // Closes the open edit; with keepText a changed text is written. True only when a text was written.
    bool EndCellEdit(bool keepText);
    bool IsEditing() const { return m_nEditRow >= 0; }
    QLineEdit* CellEditor() const { return m_pEdit; }

    // What a click on a row's check box does: 0 nothing of the control's own, 1 normal, 2 one check box
    // on at most, 3 check boxes cannot be changed by clicking.
    void SetCheckMode(int mode) { m_nCheckMode = mode; }

signals:
    // A click changed the check box of a row.
    void rowCheckChanged(int row);
    // A sort by column has finished.
    void sortFinished(int column, bool ascending);
    // An in-place edit changed a cell's text.
    void cellEdited(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ValidRow(int row) const { return row >= 0 && row < rowCount(); }
    bool ValidColumn(int column) const { return column >= 0 && column < columnCount(); }
    bool RowMatches(int row, unsigned flags) const;
    void ForgetSort();
    void ApplyColors(int row, int column);
    void ApplyCheck(int row);
    // Every click (press, double click, release): notes the row's check box, any open edit and whether the
    // row was selected and focused, lets the table handle it, applies the check-box rules and, for a
    // second left click on a selected row, edits the clicked cell.
    void HandleMouseClick(QMouseEvent* event);
    // The check-box rules of the check mode after a click changed a row's check box (before, after);
    // true when they acted.
    bool ApplyClickCheck(int row, bool before, bool after);
    void ApplyAlignment(int column);
    QTableWidgetItem* Cell(int row, int column);
    int SetCellColor(int row, int column, COLORREF colour, bool redraw, bool text);
    int CompareCells(int rowA, int rowB) const;
    void QuickSortRows(std::vector<int>& rows, int lo, int hi) const;
    void RewriteRows(int first, int last);
    void OnHeaderClicked(int column);

    std::vector<std::unique_ptr<ListRowData>> m_rowData;
    std::vector<int> m_columnFormats;
    std::vector<QIcon> m_images;
    unsigned m_extendedStyle = 0;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    std::string m_strSeparator;
    QLineEdit* m_pEdit = nullptr;
    bool m_bEditable = false;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    int m_nCheckMode = 1;
};
