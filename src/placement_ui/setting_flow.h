// The Setting flow: the placement settings dialog, the column roles filed into the placement model,
// the preparation and the placement window; and the Go command's way straight to the window.
#pragma once

// Runs the settings dialog over the loaded list; when it is accepted, fills the four role lists,
// prepares the placement and opens the placement window.
void RunSettingFlow();
// Opens the placement window on the current preparation and returns when it is closed.
void RunPlacementDialog();
// Files one chosen column role into the model's role lists; false (after its message) when the role
// does not fit the column.
bool FileColumnRole(int column, int role);

// Connects the flow, the placement window, the same-name statistics and the score-segment dialog to
// the main window's commands, the readers and the placement model.
void InstallPlacementUiHooks();
