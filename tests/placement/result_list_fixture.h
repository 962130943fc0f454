// Fills the main result list as a reader would: one column per header, rows of (marker, cells...).
#pragma once

#include "placement/placement_model.h"

#include <string>
#include <vector>

struct ListRow {
    std::string marker; // "Y" for a row that takes no part
    std::vector<std::string> cells;
};

// Fills the main result list and the model's list layout (column names, counts, name and sex columns
// by header "Name" and "Sex", class range) after ResetModel.
void LoadList(PlacementModel& model, const std::vector<std::string>& headers,
              const std::vector<ListRow>& rows, int firstClass, int lastClass);
