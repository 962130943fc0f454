// Application: the spreadsheet program's top object. Nothing is ever shown, so Visible and DisplayAlerts
// are kept but change nothing; Quit closes every workbook without saving.
#pragma once

#include <string>

#include "spreadsheet/automation/dispatch.h"

namespace sheet {

class Workbooks;

class Application final : public IDispatch {
public:
    Application();
    ~Application() override;

    Workbooks* GetWorkbooks() const;
    void SetVisible(bool visible) { visible_ = visible; }
    void SetDisplayAlerts(bool displayAlerts) { displayAlerts_ = displayAlerts; }
    void Quit();

private:
    Workbooks* workbooks_;
    bool visible_ = false;
    bool displayAlerts_ = true;
};

// The application object for a ProgID: "Excel.Application" and "ET.Application" (letter case aside) are
// served by this engine, unless the environment variable VELDRIS_NO_AUTOMATION (a comma-separated list of
// ProgIDs) names them. Null when the object cannot be created.
IDispatch* CreateApplicationObject(const std::string& progId);

} // namespace sheet
