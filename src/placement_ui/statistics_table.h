// The statistics table of the placement window: one row per balanced quantity (class size, the two
// sexes, every indicator, every score segment) and one column per class, with the overall value, the
// spread between the classes and the weight multiplier, the smallest and largest class marked in colour.
#pragma once

#include <string>

#include "shell/colorref.h"

class CCellListCtrl;
class PlacementModel;

// The three highlight colours of the table.
struct StatisticsColours {
    COLORREF summary = 0x66FFFF;
    COLORREF minCell = 0x99CC99;
    COLORREF maxCell = 0x6666FF;
};

// Rounds to three decimals (toward zero after adding 0.00051) and pads to three decimals.
std::string FormatStatValue(double x);

// Builds columns and row titles for the model; returns the first segment row.
int BuildStatisticsTable(CCellListCtrl& table, const PlacementModel& model, COLORREF summary);
// Writes every value cell and colour from the model into a table built for it.
void FillBalanceTable(CCellListCtrl& table, const PlacementModel& model, const StatisticsColours& colours,
                      int firstSegmentRow);
