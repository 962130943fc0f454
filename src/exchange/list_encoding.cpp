#include "exchange/list_encoding.h"

#include "platform/codepage.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool StartsWithMark(const std::string& bytes) {
    return bytes.compare(0, 3, kByteOrderMark) == 0;
}

} // namespace

ListEncoding DetectListEncoding(const std::string& bytes) {
    ListEncoding encoding;
    encoding.byteOrderMark = StartsWithMark(bytes);
    bool ascii = true;
    for (unsigned char c : bytes)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    encoding.utf8 = !ascii && platform::IsValidUtf8(bytes);
    if (!encoding.utf8)
        encoding.byteOrderMark = false;
    return encoding;
}

std::string WithoutByteOrderMark(const std::string& bytes) {
    return StartsWithMark(bytes) ? bytes.substr(3) : bytes;
}

std::string ListTextToCodePage(const std::string& bytes) {
    if (!DetectListEncoding(bytes).utf8)
        return bytes;
    return platform::Utf8ToCodePage(WithoutByteOrderMark(bytes));
}
