// The program's version text, from the update subsystem when it is built in.
#pragma once

#include <string>

std::string GetShellVersionString();
