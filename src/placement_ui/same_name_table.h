// The same-name table of the statistics export.
#pragma once

#include "placement_ui/table_texts.h"

// The same-name groups of the current assignment, as the same-name statistics build them; no rows
// when there is no group.
TableTexts ReadSameNameTexts();
