/*
 * Uses the version hook when one is set, else the built-in version text.
 */
#include "shell/version_text.h"

#include "foundation/text_store/foundation.h"
#include "shell/shell_hooks.h"

std::string GetShellVersionString() {
    const auto& hook = GetShellHooks().versionString;
    return hook ? hook() : std::string(textstore::kVersionText);
}
