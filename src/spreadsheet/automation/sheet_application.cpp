/*
 * Creates the Application object for the two served ProgIDs unless an environment variable
 * disables them, and ties the lifetime of one Workbooks collection to that object.
 */
#include "spreadsheet/automation/sheet_application.h"

#include <cstdlib>
#include <string_view>

#include "spreadsheet/automation/sheet_workbook.h"

namespace sheet {

namespace {

// Only a is trimmed of spaces and tabs, and letters are folded as ASCII, so " excel.application "
// matches "Excel.Application".
bool SameProgId(std::string_view a, std::string_view b) {
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t')) {
        a.remove_prefix(1);
    }
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) {
        a.remove_suffix(1);
    }
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool Disabled(std::string_view progId) {
    const char* list = std::getenv("VELDRIS_NO_AUTOMATION");
    if (list == nullptr) {
        return false;
    }
    std::string_view rest(list);
    // Each comma-separated entry is compared in turn; a trailing comma ends the loop without
    // testing an empty entry.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        if (SameProgId(rest.substr(0, comma), progId)) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

} // namespace

Application::Application() : workbooks_(new Workbooks) {}

// The application holds the reference Workbooks was created with, so it closes the workbooks
// before giving that reference up.
Application::~Application() {
    workbooks_->Close();
    workbooks_->Release();
}

Workbooks* Application::GetWorkbooks() const {
    // The caller gets its own reference and must release it.
    workbooks_->AddRef();
    return workbooks_;
}

void Application::Quit() {
    workbooks_->Close();
}

IDispatch* CreateApplicationObject(const std::string& progId) {
    for (const char* served : {"Excel.Application", "ET.Application"}) {
        if (SameProgId(progId, served)) {
            return Disabled(served) ? nullptr : new Application;
        }
    }
    return nullptr;
}

} // namespace sheet
