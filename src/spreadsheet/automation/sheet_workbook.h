// Workbook and the Workbooks collection of the application.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/automation/dispatch.h"
#include "spreadsheet/automation/variant.h"
#include "spreadsheet/automation/workbook_state.h"

namespace sheet {

class Workbooks;
class Worksheets;

class Workbook final : public IDispatch {
public:
    Workbook(std::shared_ptr<WorkbookState> state, Workbooks* owner);

    Worksheets* GetWorksheets() const;
    // Closes the workbook; with SaveChanges true it is saved first (under Filename when one is given),
    // otherwise its changes are dropped.
    void Close(const VARIANT& saveChanges, const VARIANT& filename, const VARIANT& routeWorkbook);
    // Writes the workbook to Filename (a code-page path) in its own format, or in the format FileFormat
    // names when that is its own; the workbook is then the one at that path.
    void SaveAs(const VARIANT& filename, const VARIANT& fileFormat);
    // Writes the workbook over its own file.
    void Save();

    const std::shared_ptr<WorkbookState>& State() const { return state_; }
    // Called by the collection when it goes away first.
    void Orphan() { owner_ = nullptr; }

private:
    std::shared_ptr<WorkbookState> state_;
    Workbooks* owner_;
};

class Workbooks final : public IDispatch {
public:
    Workbooks() = default;
    ~Workbooks() override;

    // Opens a workbook file (.xlsx, or .xls/.et in the compound-file form) by its content; a workbook
    // that is already open under that path is handed out again.
    Workbook* Open(const std::string& filename);
    // Closes every open workbook, dropping unsaved changes.
    void Close();

    void Forget(Workbook* workbook);

private:
    std::vector<Workbook*> open_;
};

} // namespace sheet
