// The program's entry into the application shell.
#pragma once

// Creates the Qt application, runs the start-up and the event loop; returns the exit code.
int RunVeldrisApplication(int argc, char* argv[]);
