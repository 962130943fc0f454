// Connects the student-list exchange to the windows of the running program: the reading dialogs, the
// clipboard, the save-file dialog, and the shell's Open, Save As and Copy commands.
#pragma once

class CReadProgressDlg;

// Fills the exchange's window entries and the shell's hooks. Call once, before the main window runs.
void InstallExchangeWindows();

// The live reading-progress box, or none.
CReadProgressDlg* GetReadProgressDlg();
// True while a list is being read.
bool IsListReading();
