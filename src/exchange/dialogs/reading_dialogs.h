// The dialogs around reading a student list: the worksheet choice, the skipped rows, the reading
// progress and the two notices that Open shows before its file dialog.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include "exchange/dialogs/tip_dialog.h"
#include "exchange/skipped_rows.h"
#include "foundation/text_list.h"

class CVirtualReportList;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QCheckBox;

// Lists the usable sheets in a one-column report list; a double click on a name ends it with OK and that
// row.
class CSheetChoiceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSheetChoiceDlg(const CTextList& names, QWidget* parent = nullptr);
    int SelectedRow() const { return m_selectedRow; }
    QTreeWidget* List() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnDblclkSheetList(QTreeWidgetItem* item);
    QTreeWidget* m_list;
    int m_selectedRow = -1;
};

// Lists the rows that take no part in a one-column report list beside a warning sign; a double click
// selects that row in the main result list. The list's texts are made as its rows come into view, and
// the list keeps nothing per row, so that millions of skipped rows fit.
class CSkippedRowsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSkippedRowsDlg(const CSkippedRows& rows, QWidget* parent = nullptr);
    CVirtualReportList* List() const { return m_list; }
    QLabel* Picture() const { return m_picture; }
    void OnDblclkRowList(int row);

private:
    CSkippedRows m_rows;
    CVirtualReportList* m_list;
    QLabel* m_picture;
};

// The reading-progress box: a frameless line of text that the reader updates row by row on the user-
// interface thread. It keeps the window painted by letting pending paint and timer events run now and
// then (user input waits until the read is done).
class CReadProgressDlg : public QDialog {
    Q_OBJECT
public:
    // A text list is named as one in the progress text, any other list as a workbook.
    CReadProgressDlg(int total, bool textList, QWidget* parent = nullptr);
    void OnRowProgress(int row);
    QString Text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_total;
    bool m_bTextList;
    QLabel* m_text;
    QElapsedTimer m_sinceUpdate;
};

// The tip that a list must hold a name and a sex column: eight lines on the required and the optional
// columns around a picture of an example list; its box stops it for good.
class CMustIncludeTipDlg : public CTipDlg {
    Q_OBJECT
public:
    explicit CMustIncludeTipDlg(QWidget* parent = nullptr);
    void accept() override;
    QLabel* Picture() const { return m_picture; }

private:
    // The picture stands below the first two lines.
    static constexpr int kPictureAfterStatic = 2;
    QLabel* m_picture;
};

// The notice that no spreadsheet program is installed; its box stops it for good.
class CExcelMissingDlg : public CTipDlg {
    Q_OBJECT
public:
    explicit CExcelMissingDlg(QWidget* parent = nullptr);
    void accept() override;
};
