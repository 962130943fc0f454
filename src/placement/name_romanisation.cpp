#include "placement/name_romanisation.h"

#include "romanisation/cantonese.h"
#include "romanisation/gbk_big5.h"
#include "romanisation/gbk_pinyin.h"
#include "romanisation/zhuyin.h"

std::string PinyinOfGbk(const std::string& name) {
    return GbkToPinyin(name);
}
std::string GbkAsBig5(const std::string& name) {
    return GbkToBig5(name);
}
std::string ZhuyinOfBig5(const std::string& name) {
    return Big5ToZhuyin(name);
}
std::string CantoneseOfBig5(const std::string& name) {
    return Big5ToCantonese(name, false);
}
