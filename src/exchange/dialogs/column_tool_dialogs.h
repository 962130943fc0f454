// The column-splitting tool: its tip, its dialog of sheets, columns and values, and the command that
// runs it on a copy of a chosen workbook.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "exchange/column_split.h"
#include "exchange/dialogs/tip_dialog.h"

class QCheckBox;
class QListWidget;
class QTreeWidget;

class CColumnTipDlg : public CTipDlg {
    Q_OBJECT
public:
    explicit CColumnTipDlg(QWidget* parent = nullptr);
    void accept() override;
};

class CColumnToColumnsDlg : public QDialog {
    Q_OBJECT
public:
    CColumnToColumnsDlg(const std::string& copyPath, const std::string& sourcePath,
                        QWidget* parent = nullptr);
    // Loads the workbook; false when the spreadsheet program cannot be started.
    bool LoadWorkbook();
    QListWidget* SheetList() const { return m_sheetList; }
    QListWidget* ColumnList() const { return m_columnList; }
    QTreeWidget* ValueList() const { return m_valueList; }
    // The save dialog of the split: returns the chosen path or empty. Tests replace it.
    std::function<std::string(const std::string& folder)> chooseTarget;

    void accept() override;
    void reject() override;

private:
    void OnSheetChanged(int row);
    void OnColumnChanged(int row);
    // OK: checks the choices, asks for the target and splits the column.
    void SplitChosenColumn();

    std::string m_copyPath;
    std::string m_sourcePath;
    CColumnSplitter m_splitter;
    QListWidget* m_sheetList;
    QListWidget* m_columnList;
    QTreeWidget* m_valueList;
};

// The command: tip, workbook choice, copy into "Temp/", the tool dialog, and the copy deleted afterwards.
void OnColumnToColumns();
