/*
 * Hands out the byte images compiled into the program as pointer-and-size pairs; the images
 * themselves are defined elsewhere in the embedded namespace. Nothing is copied: every accessor
 * returns the address and size of the linked image. The part-numbered accessors return a null
 * pointer with size zero for any part they do not know. Callers such as FillBufferWithTable
 * receive these pairs and copy them into buffers.
 */
#include "romanisation/embedded_tables.h"

namespace embedded {
extern const unsigned char gbk_pinyin_1[];
extern const std::size_t gbk_pinyin_1_size;
extern const unsigned char gbk_pinyin_2[];
extern const std::size_t gbk_pinyin_2_size;
extern const unsigned char gbk_pinyin_3[];
extern const std::size_t gbk_pinyin_3_size;
extern const unsigned char gbk_pinyin_4[];
extern const std::size_t gbk_pinyin_4_size;
extern const unsigned char big5_pinyin_1[];
extern const std::size_t big5_pinyin_1_size;
extern const unsigned char big5_pinyin_2[];
extern const std::size_t big5_pinyin_2_size;
extern const unsigned char gbk_big5[];
extern const std::size_t gbk_big5_size;
extern const unsigned char zhuyin[];
extern const std::size_t zhuyin_size;
extern const unsigned char cantonese_codes[];
extern const std::size_t cantonese_codes_size;
extern const unsigned char cantonese_readings[];
extern const std::size_t cantonese_readings_size;
extern const unsigned char cantonese_alt[];
extern const std::size_t cantonese_alt_size;
} // namespace embedded

namespace romanisation {

// Only parts 1 to 4 exist; part 0, part 5 or a negative number gives {nullptr, 0}.
TableBytes GbkPinyinTableText(int part) {
    switch (part) {
    case 1:
        return {embedded::gbk_pinyin_1, embedded::gbk_pinyin_1_size};
    case 2:
        return {embedded::gbk_pinyin_2, embedded::gbk_pinyin_2_size};
    case 3:
        return {embedded::gbk_pinyin_3, embedded::gbk_pinyin_3_size};
    case 4:
        return {embedded::gbk_pinyin_4, embedded::gbk_pinyin_4_size};
    default:
        return {nullptr, 0};
    }
}

// The Big5 table has two parts only, so part 3 already falls to the empty default.
TableBytes Big5PinyinTableText(int part) {
    switch (part) {
    case 1:
        return {embedded::big5_pinyin_1, embedded::big5_pinyin_1_size};
    case 2:
        return {embedded::big5_pinyin_2, embedded::big5_pinyin_2_size};
    default:
        return {nullptr, 0};
    }
}

// Each accessor below returns one whole image, whose layout the header describes.
TableBytes GbkBig5Records() {
    return {embedded::gbk_big5, embedded::gbk_big5_size};
}
TableBytes ZhuyinPairsText() {
    return {embedded::zhuyin, embedded::zhuyin_size};
}
TableBytes CantoneseCodeList() {
    return {embedded::cantonese_codes, embedded::cantonese_codes_size};
}
TableBytes CantoneseReadingRecords() {
    return {embedded::cantonese_readings, embedded::cantonese_readings_size};
}
TableBytes CantoneseAltPairsText() {
    return {embedded::cantonese_alt, embedded::cantonese_alt_size};
}

} // namespace romanisation
