#include "shell/shell_hooks.h"

ShellHooks& GetShellHooks() {
    static ShellHooks hooks;
    return hooks;
}
