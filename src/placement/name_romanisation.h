// The romanisations that the same-name keys are built from.
#pragma once

#include <string>

std::string PinyinOfGbk(const std::string& name);
std::string GbkAsBig5(const std::string& name);
std::string ZhuyinOfBig5(const std::string& name);
std::string CantoneseOfBig5(const std::string& name);
