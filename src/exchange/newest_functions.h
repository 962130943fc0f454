// Functions that only the newest spreadsheet programs compute.
#pragma once

#include <string>
#include <string_view>

// The first function a formula (as the file stores it, without the leading "=") calls that the spreadsheet
// program of this platform's own packages (LibreOffice 7.4 on Debian 12) does not compute, though the newest
// spreadsheet programs do (XLOOKUP, FILTER, LET, ...): its name in capitals, or empty when it calls none.
// Names inside quoted texts and sheet names are not calls.
std::string FirstNewestFunction(std::string_view formula);
