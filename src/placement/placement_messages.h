// Message boxes of the placement engine, shown through the platform's message-box adapter (owned by
// the main window, OK button).
#pragma once

#include <string>

void ShowPlacementMessage(const std::string& text, const std::string& caption);
