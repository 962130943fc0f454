#include "platform/ui/locale_formats.h"

namespace platform {

QString WholeDateTimeFormat(const QString& format) {
    QString whole;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || (c != QLatin1Char('B') && c != QLatin1Char('b'))) {
            whole += c;
            continue;
        }
        // A run of the letter is one field ("B", "BBBB"): one marker stands for it.
        while (i + 1 < format.size() && format[i + 1] == c)
            ++i;
        whole += QStringLiteral("AP");
    }
    return whole;
}

} // namespace platform
