// Program entry: connects the subsystems to the application shell and hands control to it.
#include "foundation/program_info.h"
#include "program_hooks.h"
#include "shell/app_main.h"

int main(int argc, char* argv[]) {
    // The program's own path is read before anything can install a new file under its name; the
    // settings, the ini file and the update all go by it.
    GetModulePath();
    InstallProgramHooks();
    return RunVeldrisApplication(argc, argv);
}
