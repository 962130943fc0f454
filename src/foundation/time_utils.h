// Time stamps as texts.
#pragma once

#include <ctime>
#include <string>

// The time in local time as "YYYY-MM-DD hh:mm:ss" when format is exactly that text, as fourteen digits
// run together when format is exactly "YYYYMMDDHHMMSS" or "yyyymmddhhmmss"; any other format gives
// "Error TimeFormat " followed by the format.
std::string FormatTime(std::time_t time, const std::string& format);
