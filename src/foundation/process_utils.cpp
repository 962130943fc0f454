#include "foundation/process_utils.h"

#include "platform/process.h"

int RunCommandLine(const std::vector<std::string>& arguments, bool wait) {
    return platform::StartProcess(arguments, wait) > 0 ? 0 : -1;
}
