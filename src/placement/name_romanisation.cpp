#include "placement/name_romanisation.h"

// Until the romanisation library is linked, names stand for their own sounds.
std::string PinyinOfGbk(const std::string& name) {
    return name;
}
std::string GbkAsBig5(const std::string& name) {
    return name;
}
std::string ZhuyinOfBig5(const std::string& name) {
    return name;
}
std::string CantoneseOfBig5(const std::string& name) {
    return name;
}
