// The process-wide placement objects; they live as long as the process.
#include "placement/placement_model.h"

CTextList g_extraIndicatorNames;
PlacementModel thePlacementModel;
