// Choosing a drop-down list's item by its text.
#pragma once

#include <string>

class QComboBox;

// Selects the first item that begins with the text, ignoring case, as a drop-down list's own search does,
// and shows it; false, with the selection as it was, when no item begins with it.
bool SelectString(QComboBox* combo, const std::string& text);
