// The start-up steps and commands of the server connection and the update, and their place in the shell.
#pragma once

struct ShellHooks;

// Runs the server address dialog modally with no parent; true when it ended with OK.
bool RunServerDialog();

// Start-up step 2: finishes a pending update (waiting 500 ms between attempts). False ends start-up;
// after starting the installed program the process ends here with exit code 0.
bool FinishPendingUpdateAtStartup();
// Step 6: the terms of use, once per user and computer. Declining ends the process with exit code 0.
bool AcceptTermsAtStartup();
// Step 12: asks for the server address when none is stored; still none ends the process with exit code 0.
bool EnsureServerAddress();
// Step 13: the configuration request and, when the server names a newer version, the update offer.
bool OfferUpdateAtStartup();

// Tools / Web Server: the server address dialog; its result is not used.
void OnWebServer();
// The terms-of-use dialog; true when the user agrees.
bool RunTermsOfUse();

// Puts the steps and commands above into the shell's hooks.
void InstallUpdateHooks(ShellHooks& hooks);
