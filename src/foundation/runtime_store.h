// Named texts kept in memory for the life of the process (never written to disk).
#pragma once

#include <string>

// The value of name after the call. Names are case-insensitive. A name not held yet is added with value;
// with set the held value is replaced by value. Safe to call from any thread.
std::string RuntimeValue(const std::string& name, const std::string& value, bool set);

// Empties the store, so that tests start from a fresh process state.
void ResetRuntimeValuesForTesting();
