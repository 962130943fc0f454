// Start of a test that drives the program: a program folder of its own and empty shared stores.
#pragma once

#include <string>

namespace test_program {

// Makes an empty folder under the temporary directory (its name starts with prefix), points the
// program's module path into it and empties the configuration and run-time stores, the main result
// list and the placement model. Returns the folder.
std::string StartFreshProgram(const std::string& prefix);

} // namespace test_program
