#include "platform/ui/qt_text.h"

#include "platform/codepage.h"
#include "platform/fs_path.h"

namespace platform {

QString ToQString(const std::string& text) {
    std::u16string utf16 = CodePageToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size()));
}

std::string FromQString(const QString& text) {
    return Utf16ToCodePage(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())));
}

QString MessageTextToQString(const std::string& text) {
    return QString::fromStdString(CodePageTextWithPathsToUtf8(text));
}

QString PathToQString(const std::string& path) {
    return QString::fromStdString(ToFileSystemPath(path));
}

std::string PathFromQString(const QString& path) {
    return FromFileSystemPath(path.toStdString());
}

} // namespace platform
