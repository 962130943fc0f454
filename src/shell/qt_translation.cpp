#include "shell/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/language.h"

namespace {

std::vector<std::unique_ptr<QTranslator>>& Installed() {
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// The language's name in the catalogues' file names; none for a mode without a translation. In mode 3 the
// program's own texts are Simplified Chinese, and Qt's take their language.
const char* LanguageSuffix(int languageMode) {
    switch (languageMode) {
    case kLanguageSimplified:
    case kLanguageOther:
        return "zh_CN";
    case kLanguageTraditional:
        return "zh_TW";
    default:
        return nullptr;
    }
}

QLocale DisplayLocale(int languageMode) {
    switch (languageMode) {
    case kLanguageSimplified:
    case kLanguageOther:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    case kLanguageTraditional:
        return QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    default:
        return QLocale::system();
    }
}

} // namespace

bool InstallQtTranslation(int languageMode) {
    // Names of file types, sizes and dates follow Qt's default locale: the display language, also where it
    // comes from the language setting of the program over a system locale of another language.
    QLocale::setDefault(DisplayLocale(languageMode));
    std::vector<std::unique_ptr<QTranslator>>& installed = Installed();
    for (const std::unique_ptr<QTranslator>& translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    const char* suffix = LanguageSuffix(languageMode);
    if (suffix == nullptr)
        return true;
    // Qt's own catalogue, then the program's supplement with the texts that Qt's catalogue lacks (the file
    // dialog's names of file types among them). A translator installed later is asked first.
    const std::pair<QString, QString> catalogues[] = {
        {QStringLiteral("qtbase_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {QStringLiteral("qt_supplement_"), QStringLiteral(":/veldris/translations")},
    };
    bool loaded = true;
    for (const auto& [prefix, folder] : catalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(prefix + QString::fromLatin1(suffix), folder)) {
            loaded = false;
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    }
    return loaded;
}
