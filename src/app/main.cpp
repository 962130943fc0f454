// Program entry: connects the subsystems to the application shell and hands control to it.
#include "program_hooks.h"
#include "shell/app_main.h"

int main(int argc, char* argv[]) {
    InstallProgramHooks();
    return RunVeldrisApplication(argc, argv);
}
