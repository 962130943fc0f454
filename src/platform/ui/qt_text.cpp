#include "platform/ui/qt_text.h"

#include "platform/codepage.h"

namespace platform {

QString ToQString(const std::string& text) {
    std::u16string utf16 = CodePageToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

std::string FromQString(const QString& text) {
    return Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

} // namespace platform
