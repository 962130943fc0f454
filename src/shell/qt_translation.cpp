#include "shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "foundation/language.h"

namespace {

std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

const char* TranslationName(int languageMode) {
    switch (languageMode) {
    case kLanguageSimplified:
        return "qtbase_zh_CN";
    case kLanguageTraditional:
        return "qtbase_zh_TW";
    default:
        return nullptr;
    }
}

} // namespace

bool InstallQtTranslation(int languageMode) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const char* name = TranslationName(languageMode);
    if (name == nullptr)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
