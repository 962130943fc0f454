// Connects the pieces of the other subsystems to the application shell.
#pragma once

void InstallProgramHooks();
