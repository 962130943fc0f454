#include "placement/name_keys.h"

#include "foundation/text_store/placement.h"
#include "placement/fuzzy_pinyin.h"
#include "placement/name_romanisation.h"
#include "placement/text_helpers.h"

std::optional<std::string> BuildNameKey(const std::string& name, int sameNameMode, int languageMode) {
    const bool traditional = languageMode == 2;
    switch (sameNameMode) {
    case 0:
    case 1:
        return name;
    case 2:
        if (traditional)
            return ZhuyinOfBig5(name);
        return ReplaceAllMultibyte(PinyinOfGbk(name), textstore::kPinyinSeparator, "");
    case 3:
        if (traditional)
            return ZhuyinOfBig5(name);
        return ReplaceAllMultibyte(NormalizeFuzzyPinyin(PinyinOfGbk(name)), textstore::kFuzzyPinyinSeparator,
                                   "");
    case 4:
        if (traditional)
            return CantoneseOfBig5(name);
        return CantoneseOfBig5(GbkAsBig5(name));
    default:
        return std::nullopt;
    }
}
