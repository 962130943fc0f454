// The foundation's one plain message.
#pragma once

#include <string>

// A message box with the text, no caption, only an OK button and no owner window; returns when the user
// has closed it.
void ShowMessage(const std::string& text);
