// The steps every reader takes once it has read a whole list: the new list replaces the loaded one in the
// placement model and the main result list; then the optional columns are settled, the cells that lost
// characters are told, skipped rows are shown, the result flag is cleared and the Setting flow runs.
#pragma once

#include <string>

#include "shell/model/cell_rows.h"

class CListReadState;

// Puts the read list in place: the model's layout (program state 2) and the main result list's columns
// and rows. Each row of listRows holds the 1-based row number, the exclusion marker, then the data cells,
// one cell per list column.
void CommitListRead(const CListReadState& state, CCellRows&& listRows);
void FinishListRead(CListReadState& state);
// Shows a reader's message, owned by the main window, with the application title.
void ShowReaderMessage(const std::string& text);
